/*
 * Checks which files of a package's "Resources" folder are moved to the trash because nothing in
 * the document refers to them. Each test adds items that name files, saves, runs the sweep and
 * compares what is left in the package with what arrived in the trash. The sweep holds back when
 * fewer than four references exist, when a reference cannot be read and when the context has
 * unsaved changes. Closing a document runs the same sweep after its save.
 */
#include "app/UnusedResources.h"

#include "app/PersistentDocument.h"
#include "app/ResourceManager.h"
#include "model/DocumentModel.h"
#include "platform/store/ManagedObject.h"

#include "DocumentStoreTestSupport.h"

using namespace packagetest;

namespace {

// A document whose package holds "a.png" … "e.png" in "Resources", each linked from the working copy.
class UnusedResourcesTest : public DocumentStoreTest
{
protected:
    // The files are written before the document opens, so that opening finds them in the package
    // and links them into the working copy.
    void SetUp() override
    {
        DocumentStoreTest::SetUp();
        for (const QString &name : names)
            writeFile(resource(name), name.toUtf8());
        document = openDocument();
        ASSERT_TRUE(document);
    }

    void TearDown() override
    {
        // A test may already have closed and dropped the document, as the closing test does, so
        // null is accepted here.
        if (document) {
            EXPECT_TRUE(document->close().ok());
        }
        DocumentStoreTest::TearDown();
    }

    QString resource(const QString &name) const { return inPackage(QStringLiteral("Resources/") + name); }

    // Leaves the new item unsaved. The caller must save before a sweep that is expected to remove
    // something.
    qw::ManagedObject *addItem(const QString &entity, const QString &key, const QVariant &value)
    {
        qw::ManagedObject *item = document->objectContext()->insert(entity);
        item->setValue(key, value);
        return item;
    }
    void addFigure(const QString &name) { addItem(qw::EntityName::figure, QStringLiteral("imageFileName"), name); }

    // Saves, sweeps, and gives the names still in the package's "Resources".
    QStringList sweep()
    {
        // The save has to come first: with changes pending the sweep removes nothing.
        EXPECT_TRUE(document->save().ok());
        qw::removeUnusedResources(*document->resourceManager(), *document->objectContext());
        // Hidden and system entries are listed too, so dot files and broken links would show up.
        // Sorting by name lets the result be compared with a plain list.
        return QDir(inPackage(QStringLiteral("Resources"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                                     QDir::Name);
    }

    QStringList trashed() const { return QDir(trashFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name); }

    // Kept in name order, because sweep() returns a sorted list that is compared with this one
    // directly.
    const QStringList names = {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png"), QStringLiteral("d.png"),
                               QStringLiteral("e.png")};
    std::unique_ptr<qw::PersistentDocument> document;
};

TEST_F(UnusedResourcesTest, FewerThanFourReferencesKeepEveryFile)
{
    addFigure(QStringLiteral("a.png"));
    addFigure(QStringLiteral("b.png"));
    addFigure(QStringLiteral("c.png"));
    // Three references are one short of the threshold, so d.png and e.png stay although nothing
    // names them.
    EXPECT_EQ(sweep(), names);
    EXPECT_TRUE(trashed().isEmpty());
}

TEST_F(UnusedResourcesTest, AFourthReferenceOfAnyKindSendsTheUnreferencedFilesToTheTrash)
{
    addFigure(QStringLiteral("a.png"));
    addItem(qw::EntityName::movie, QStringLiteral("movieFileName"), QStringLiteral("b.png"));
    addItem(qw::EntityName::pdfObject, QStringLiteral("pdfFileName"), QStringLiteral("c.png"));
    // A file reference elsewhere protects nothing but counts.
    addItem(qw::EntityName::fileReference, QStringLiteral("filePath"), outside + QStringLiteral("/secret.txt"));
    // A file added while the document is open is a candidate like any other.
    const auto added = document->resourceManager()->newResourceURLs(QStringLiteral("added.png"));
    // The new file has to be written before the sweep; no item refers to it, so it is expected in
    // the trash.
    ASSERT_TRUE(added.ok());
    ASSERT_TRUE(qw::writeDataIntoResources("added", *added).ok());

    // One figure, one movie, one PDF and one file reference make four, which lets the sweep run.
    // Only the first three name files in the package, so a.png, b.png and c.png stay.
    EXPECT_EQ(sweep(), (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")}));
    EXPECT_EQ(trashed(), (QStringList{QStringLiteral("added.png"), QStringLiteral("d.png"), QStringLiteral("e.png")}));
    // The working copy's entries must go together with the package's files, while a file that is
    // kept stays a link.
    EXPECT_FALSE(qw::files::entryExists(working(*document, QStringLiteral("Resources/d.png"))));
    EXPECT_FALSE(qw::files::entryExists(working(*document, QStringLiteral("Resources/added.png"))));
    EXPECT_TRUE(isLink(working(*document, QStringLiteral("Resources/a.png"))));
}

TEST_F(UnusedResourcesTest, ReferencesMatchByFileNameAndDuplicatesCountTwice)
{
    addFigure(QStringLiteral("a.png"));
    // Five references name four files: a.png twice, then c.png, b.png and d.png through the file
    // references below. Only e.png is left over.
    addFigure(QStringLiteral("a.png"));
    // File references into the package: through the working copy's link, by the recorded absolute path,
    // and by the path relative to the package.
    addItem(qw::EntityName::fileReference, QStringLiteral("filePath"), working(*document, QStringLiteral("Resources/c.png")));
    addItem(qw::EntityName::fileReference, QStringLiteral("bookmarksData"), resource(QStringLiteral("b.png")).toUtf8());
    addItem(qw::EntityName::fileReference, QStringLiteral("relativeBookmarksData"), QByteArray("Resources/d.png"));
    EXPECT_EQ(sweep(), (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png"), QStringLiteral("d.png")}));
    EXPECT_EQ(trashed(), QStringList{QStringLiteral("e.png")});
}

TEST_F(UnusedResourcesTest, HiddenEntriesAndLinksAreNeverTouched)
{
    writeFile(resource(QStringLiteral(".hidden")), "hidden");
    // Neither this link nor the hidden file is named by any item, so only their kind keeps them in
    // place.
    makeLink(outside + QStringLiteral("/secret.txt"), resource(QStringLiteral("outside-link")));
    // Four references reach the threshold. That e.png is trashed shows that the sweep really ran
    // and passed over the other two entries.
    for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png"), QStringLiteral("d.png")})
        addFigure(name);
    const QStringList left = sweep();
    EXPECT_TRUE(left.contains(QStringLiteral(".hidden")));
    EXPECT_TRUE(left.contains(QStringLiteral("outside-link")));
    EXPECT_EQ(trashed(), QStringList{QStringLiteral("e.png")});
}

// Any reference that cannot be read stops the whole sweep.
TEST_F(UnusedResourcesTest, AnUnreadableReferenceOrUnsavedChangesStopTheSweep)
{
    struct Case
    {
        const char *what;
        std::function<void()> add;
        // When false, the added item stays pending in the context, which is itself the condition
        // under test.
        bool saveFirst;
    };
    // The unsaved case has to stay last, because the loop takes back only the cases it has saved.
    const std::vector<Case> cases = {
        {"a file name with a folder in it",
         [this] { addFigure(QStringLiteral("../e.png")); }, true},
        {"a recorded location that is not an absolute path",
         [this] {
             addItem(qw::EntityName::fileReference, QStringLiteral("bookmarksData"), QByteArray("opaque"));
         },
         true},
        {"a relative file path",
         [this] { addItem(qw::EntityName::fileReference, QStringLiteral("filePath"), QStringLiteral("e.png")); },
         true},
        {"unsaved changes", [this] { addFigure(QStringLiteral("x.png")); }, false},
    };
    // With these four the sweep would remove e.png, so its survival below is due to the case's own
    // addition.
    for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png"), QStringLiteral("d.png")})
        addFigure(name);
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        testCase.add();
        if (testCase.saveFirst) {
            ASSERT_TRUE(document->save().ok());
        }
        const QStringList removed = qw::removeUnusedResources(*document->resourceManager(), *document->objectContext());
        EXPECT_TRUE(removed.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(resource(QStringLiteral("e.png"))));
        if (testCase.saveFirst) {
            // Undo the case for the next one.
            auto items = document->objectContext()->fetch(qw::FetchRequest(qw::EntityName::fileReference));
            // The base setup has no file references, so all of them belong to the case and can be
            // deleted.
            for (qw::ManagedObject *item : *items)
                ASSERT_TRUE(document->objectContext()->deleteObject(item).ok());
            auto figures = document->objectContext()->fetch(qw::FetchRequest(qw::EntityName::figure));
            for (qw::ManagedObject *figure : *figures) {
                // Only the case's figure may go. Deleting the four valid ones would drop the count
                // below the threshold, and later cases would pass for the wrong reason.
                if (figure->value(QStringLiteral("imageFileName")).toString() == QStringLiteral("../e.png")) {
                    ASSERT_TRUE(document->objectContext()->deleteObject(figure).ok());
                }
            }
            // Without this save the deletions would be pending, and the next case would be stopped
            // by them instead of by its own reference.
            ASSERT_TRUE(document->save().ok());
        }
    }
}

TEST_F(UnusedResourcesTest, ClosingSweepsAfterItsSave)
{
    for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png"), QStringLiteral("d.png")})
        addFigure(name);
    writeFile(inPackage(QStringLiteral("DeletedResources/old.png")), "old");
    ASSERT_TRUE(document->close().ok());
    // Dropping the closed document keeps TearDown() from closing it a second time.
    document.reset();
    EXPECT_FALSE(QFileInfo::exists(resource(QStringLiteral("e.png"))));
    EXPECT_TRUE(QFileInfo::exists(resource(QStringLiteral("d.png"))));
    EXPECT_TRUE(QDir(inPackage(QStringLiteral("DeletedResources"))).isEmpty());
    // e.png comes from the sweep, while old.png was waiting in "DeletedResources", which closing
    // empties into the trash as well.
    EXPECT_EQ(trashed(), (QStringList{QStringLiteral("e.png"), QStringLiteral("old.png")}));
}

} // namespace
