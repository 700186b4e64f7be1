#include "LifecycleTestSupport.h"

#include "app/ResourceManager.h"
#include "items/FigureImage.h"
#include "items/ItemDeletion.h"
#include "model/Figure.h"
#include "model/ItemResourceFile.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "model/Paragraph.h"
#include "platform/UndoManager.h"
#include "support/OutlineBuilder.h"

#include <QBuffer>
#include <QImage>


using namespace qw;

namespace {

const QString kPhoto = QStringLiteral("photo.png");

// A closed document whose first page holds a paragraph with one figure naming "photo.png", and the
// picture that belongs to it, to be put wherever a case needs it.
class NamedResourceFilesTest : public lifecycletest::LifecycleTest
{
protected:
    void SetUp() override
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QBuffer buffer(&picture);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(image.save(&buffer, "PNG"));
        makeGallery(QStringLiteral("Gallery"));
    }

    void makeGallery(const QString &name, const QStringList &fileNames = {kPhoto})
    {
        makeDocumentWith<Figure>(name, fileNames);
    }

    // A closed document whose first page holds a paragraph with one item of the kind for each file name.
    template<typename Item>
    void makeDocumentWith(const QString &name, const QStringList &fileNames)
    {
        package = makeDocument(delegate, name);
        std::unique_ptr<ObjectContext> context = test::openTestStore(package + QStringLiteral("/contents.qwrsq"));
        ASSERT_TRUE(context);
        Paragraph *paragraph = insertParagraphOnFirstPage(*context);
        for (const QString &fileName : fileNames) {
            auto *item = context->insert<Item>(Item::entityName());
            item->setParagraph(paragraph);
            item->setValue(item->resourceFileKey(), fileName);
        }
        ASSERT_TRUE(context->save().ok());
    }

    enum class Place { deletedResources, workingCopyLeftBehind };
    // Puts the picture aside into "DeletedResources", or into a working copy of the closed document that
    // a killed process left behind, holding it as a file of its own.
    void placePicture(Place place)
    {
        if (place == Place::deletedResources) {
            putPicture(inPackage(QStringLiteral("DeletedResources/") + kPhoto));
            return;
        }
        auto opened = PersistentDocument::open(package, base);
        ASSERT_TRUE(opened.ok());
        PersistentDocument &left = **opened;
        putPicture(left.resourceManager()->activeBaseContainerURL() + QStringLiteral("/Resources/") + kPhoto);
        const Result<QList<Section *>> sections = left.objectContext()->fetch<Section>(Section::fetchRequest());
        ASSERT_TRUE(sections && !sections->isEmpty());
        sections->constFirst()->setTitle(QStringLiteral("Kept"));
        ASSERT_TRUE(left.flushToWorkingCopy().ok());
        // Destroyed without closing, as a killed process leaves it.
    }

    template<typename Item>
    static QString onlyItemsName(const QuirewrightDocument &document)
    {
        const Result<QList<Item *>> items = document.objectContext()->fetch<Item>(Item::fetchRequest());
        return items && items->size() == 1 ? ItemResourceFile::fileName(items->constFirst()) : QStringLiteral("(not one item)");
    }

    // Saves, deletes the document's one item, removes its file from "DeletedResources" and undoes the
    // deletion; then saves, redoes and undoes again, closes and opens the document once more.
    template<typename Item>
    void checkUndoneDeletionOfARemovedFile(const char *what, const QString &name, const QString &file)
    {
        SCOPED_TRACE(what);
        makeDocumentWith<Item>(name, {file});
        putPicture(inPackage(QStringLiteral("Resources/") + file));
        alerts.clear();
        const QString missing = QStringLiteral("A file of \"%1.qwr\" is missing: \"%2\".").arg(name, file);

        UndoManager undoManager;
        QuirewrightDocument *document = open();
        ASSERT_NE(document, nullptr);
        document->setUndoManager(&undoManager);
        document->attachUndoManager();
        const Result<QList<Item *>> items = document->objectContext()->fetch<Item>(Item::fetchRequest());
        ASSERT_TRUE(items && items->size() == 1);
        ASSERT_TRUE(ItemDeletion::deleteItem(items->constFirst()).ok());
        ASSERT_TRUE(QFile::remove(inPackage(QStringLiteral("DeletedResources/") + file)));
        undoManager.undo();
        test::drainMainQueue();
        EXPECT_EQ(onlyItemsName<Item>(*document), file);
        EXPECT_TRUE(delegate.saveDocument(document));
        test::drainMainQueue();
        EXPECT_EQ(missingFileAlerts(), QStringList{missing});

        undoManager.redo();
        undoManager.undo();
        test::drainMainQueue();
        EXPECT_EQ(onlyItemsName<Item>(*document), file);
        EXPECT_TRUE(delegate.closeDocument(document));
        test::drainMainQueue();

        alerts.clear();
        QuirewrightDocument *reopened = open();
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(onlyItemsName<Item>(*reopened), file);
        EXPECT_EQ(missingFileAlerts(), QStringList{missing});
        EXPECT_TRUE(delegate.closeDocument(reopened));
        test::drainMainQueue();
    }

    QString inPackage(const QString &relative) const { return package + QLatin1Char('/') + relative; }
    void putPicture(const QString &path) const { packagetest::writeFile(path, picture); }

    QuirewrightDocument *open()
    {
        QuirewrightDocument *document = delegate.openDocument(package);
        test::drainMainQueue();
        return document;
    }

    static Figure *onlyFigure(const QuirewrightDocument &document)
    {
        const Result<QList<Figure *>> figures = document.objectContext()->fetch<Figure>(Figure::fetchRequest());
        return figures && figures->size() == 1 ? figures->constFirst() : nullptr;
    }

    // Whether the document's figure shows the picture: it names "photo.png" and its image reads as the picture.
    static bool showsPicture(const QuirewrightDocument &document)
    {
        const Figure *figure = onlyFigure(document);
        return figure && ItemResourceFile::fileName(figure) == kPhoto && FigureImage::image(figure).size() == QSize(40, 30);
    }

    // The alerts shown so far that say files are missing.
    QStringList missingFileAlerts() const
    {
        QStringList texts;
        for (const Alert &alert : alerts.alerts()) {
            if (alert.messageText.contains(QStringLiteral("missing")))
                texts.append(alert.messageText);
        }
        return texts;
    }

    QStringList trashed() const
    {
        return QDir(root.filePath(QStringLiteral("data/Trash/files"))).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    AppDelegate delegate{settings()};
    QString package;
    QByteArray picture;
};

} // namespace

// A process killed right after the figure's file moved aside (a deletion, an undone paste) left a store
// that still names it; the working copy may hold a file of its own that never reached the package.
TEST_F(NamedResourceFilesTest, OpeningBringsEveryNamedFileBackIntoResources)
{
    for (const Place place : {Place::deletedResources, Place::workingCopyLeftBehind}) {
        const QString name = place == Place::deletedResources ? QStringLiteral("Deleted") : QStringLiteral("WorkingCopy");
        SCOPED_TRACE(lifecycletest::text(name));
        makeGallery(name);
        placePicture(place);
        QuirewrightDocument *document = open();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(fileBytes(inPackage(QStringLiteral("Resources/") + kPhoto)), picture);
        EXPECT_TRUE(showsPicture(*document));
        EXPECT_TRUE(missingFileAlerts().isEmpty());
        EXPECT_TRUE(delegate.closeDocument(document));
        test::drainMainQueue();
        EXPECT_EQ(fileBytes(inPackage(QStringLiteral("Resources/") + kPhoto)), picture);
        EXPECT_TRUE(trashed().isEmpty());
    }
}

// An older file of the name waited among the deleted ones already (left by a run that ended without
// closing), so the named file got a numbered name when it was put aside after the store was written.
TEST_F(NamedResourceFilesTest, OpeningTakesTheFilePutAsideFirstSinceTheStoreWasWritten)
{
    const QString older = inPackage(QStringLiteral("DeletedResources/") + kPhoto);
    const QString numbered = inPackage(QStringLiteral("DeletedResources/photo_1.png"));
    packagetest::writeFile(older, "an older picture");
    const QDateTime olderPutAside = QFileInfo(older).metadataChangeTime();
    // Written again until the clock has moved on, so that the store's time can lie between the two.
    do {
        QFile::remove(numbered);
        putPicture(numbered);
    } while (QFileInfo(numbered).metadataChangeTime() < olderPutAside.addMSecs(2));
    QFile store(inPackage(QStringLiteral("contents.qwrsq")));
    ASSERT_TRUE(store.open(QIODevice::ReadWrite));
    ASSERT_TRUE(store.setFileTime(olderPutAside.addMSecs(1), QFileDevice::FileModificationTime));
    store.close();

    QuirewrightDocument *document = open();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(fileBytes(inPackage(QStringLiteral("Resources/") + kPhoto)), picture);
    EXPECT_TRUE(showsPicture(*document));
    EXPECT_EQ(fileBytes(older), QByteArray("an older picture"));
    EXPECT_TRUE(delegate.closeDocument(document));
}

// A numbered entry that an item names as its own is that item's file, never another's.
TEST_F(NamedResourceFilesTest, OpeningLeavesANumberedFileToTheItemThatNamesIt)
{
    makeGallery(QStringLiteral("Numbered"), {kPhoto, QStringLiteral("photo_1.png")});
    putPicture(inPackage(QStringLiteral("DeletedResources/photo_1.png")));
    QuirewrightDocument *document = open();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(fileBytes(inPackage(QStringLiteral("Resources/photo_1.png"))), picture);
    EXPECT_FALSE(QFile::exists(inPackage(QStringLiteral("Resources/") + kPhoto)));
    EXPECT_EQ(missingFileAlerts(), QStringList{QStringLiteral("A file of \"Numbered.qwr\" is missing: \"photo.png\".")});
    EXPECT_TRUE(delegate.closeDocument(document));
}

TEST_F(NamedResourceFilesTest, OpeningNamesAFileFoundNowhere)
{
    QuirewrightDocument *document = open();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(missingFileAlerts(), QStringList{QStringLiteral("A file of \"Gallery.qwr\" is missing: \"photo.png\".")});
    // The figure keeps the name, so the file shows again once it is put back.
    EXPECT_EQ(ItemResourceFile::fileName(onlyFigure(*document)), kPhoto);
    EXPECT_TRUE(delegate.closeDocument(document));
}

// Moved aside with no change of the store (as by a deletion whose stored change never came), the file is
// brought back by the save that closing makes before it empties "DeletedResources".
TEST_F(NamedResourceFilesTest, ClosingKeepsAFileThatAStoredItemStillNames)
{
    putPicture(inPackage(QStringLiteral("Resources/") + kPhoto));
    QuirewrightDocument *document = open();
    ASSERT_NE(document, nullptr);
    ResourceManager *manager = document->resourceManager();
    ASSERT_TRUE(manager->deleteResource(manager->activeBaseContainerURL() + QStringLiteral("/Resources/") + kPhoto).ok());
    EXPECT_TRUE(delegate.closeDocument(document));
    test::drainMainQueue();
    EXPECT_EQ(fileBytes(inPackage(QStringLiteral("Resources/") + kPhoto)), picture);
    EXPECT_TRUE(trashed().isEmpty());
}

// Another program (a sync tool, a clean-up) deleted the picture while the document was open.
TEST_F(NamedResourceFilesTest, ASaveTellsOnceOfAFileDeletedByAnotherProgram)
{
    putPicture(inPackage(QStringLiteral("Resources/") + kPhoto));
    QuirewrightDocument *document = open();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(QFile::remove(inPackage(QStringLiteral("Resources/") + kPhoto)));
    EXPECT_TRUE(delegate.saveDocument(document));
    test::drainMainQueue();
    EXPECT_EQ(missingFileAlerts(), QStringList{QStringLiteral("A file of \"Gallery.qwr\" is missing: \"photo.png\".")});
    EXPECT_TRUE(delegate.saveDocument(document));
    test::drainMainQueue();
    EXPECT_EQ(missingFileAlerts().size(), 1);

    // Put back by the user, it is found again; gone once more, it is told of again.
    putPicture(inPackage(QStringLiteral("Resources/") + kPhoto));
    EXPECT_TRUE(delegate.saveDocument(document));
    ASSERT_TRUE(QFile::remove(inPackage(QStringLiteral("Resources/") + kPhoto)));
    EXPECT_TRUE(delegate.saveDocument(document));
    test::drainMainQueue();
    EXPECT_EQ(missingFileAlerts().size(), 2);
    EXPECT_TRUE(delegate.closeDocument(document));
}

// The file of a deletion the user can still undo is named by no stored item: a save leaves it aside, and
// Undo brings back the figure with it.
TEST_F(NamedResourceFilesTest, ASaveLeavesTheFileOfAnUndoableDeletionAside)
{
    putPicture(inPackage(QStringLiteral("Resources/") + kPhoto));
    UndoManager undoManager;
    QuirewrightDocument *document = open();
    ASSERT_NE(document, nullptr);
    document->setUndoManager(&undoManager);
    document->attachUndoManager();
    ASSERT_TRUE(ItemDeletion::deleteItem(onlyFigure(*document)).ok());
    EXPECT_TRUE(delegate.saveDocument(document));
    EXPECT_FALSE(QFile::exists(inPackage(QStringLiteral("Resources/") + kPhoto)));
    EXPECT_TRUE(QFile::exists(inPackage(QStringLiteral("DeletedResources/") + kPhoto)));
    undoManager.undo();
    test::drainMainQueue();
    EXPECT_TRUE(showsPicture(*document));
    EXPECT_TRUE(missingFileAlerts().isEmpty());
    EXPECT_TRUE(delegate.closeDocument(document));
}

// Changes kept for the place the folder had before name a picture pasted there, which only the folder holds.
// Opened at its new place and closed unchanged, as the alert advises, the document clears nothing of its
// folder away, so that put back at the former place it takes the changes up with their picture.
TEST_F(NamedResourceFilesTest, ClosingKeepsTheFilesOfChangesKeptForTheFormerPlace)
{
    const QStringList saved{QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png"), QStringLiteral("d.png")};
    makeGallery(QStringLiteral("Kept"), saved);
    for (const QString &name : saved)
        putPicture(inPackage(QStringLiteral("Resources/") + name));
    QuirewrightDocument *document = open();
    ASSERT_NE(document, nullptr);
    putPicture(inPackage(QStringLiteral("Resources/") + kPhoto));
    const Result<QList<Figure *>> figures = document->objectContext()->fetch<Figure>(Figure::fetchRequest());
    ASSERT_TRUE(figures && !figures->isEmpty());
    auto *pasted = document->objectContext()->insert<Figure>(EntityName::figure);
    pasted->setParagraph(figures->constFirst()->paragraph());
    pasted->setValue(QStringLiteral("imageFileName"), kPhoto);
    const QString moved = place(QStringLiteral("Moved.qwr"));
    ASSERT_NO_FATAL_FAILURE(closeRenamedHoldingAChange(delegate, document, moved));
    test::drainMainQueue();

    QuirewrightDocument *atNewPlace = delegate.openDocument(moved);
    ASSERT_NE(atNewPlace, nullptr);
    test::drainMainQueue();
    EXPECT_TRUE(delegate.closeDocument(atNewPlace));
    test::drainMainQueue();
    EXPECT_TRUE(trashed().isEmpty());

    ASSERT_TRUE(QDir().rename(moved, package));
    QuirewrightDocument *putBack = open();
    ASSERT_NE(putBack, nullptr);
    EXPECT_TRUE(putBack->hasRecoveredChanges());
    EXPECT_EQ(fileBytes(inPackage(QStringLiteral("Resources/") + kPhoto)), picture);
    EXPECT_TRUE(missingFileAlerts().isEmpty());
    EXPECT_TRUE(delegate.closeDocument(putBack));
}

// A clean-up tool removed the file of a deleted item from "DeletedResources" before the deletion was undone.
// The item comes back naming its file, as the store did before, and the file is told of as missing at the
// next save and at the next opening, so that it shows again once it is put back; a redo and another undo
// keep the name too.
TEST_F(NamedResourceFilesTest, UndoOfADeletionWhoseFileWasRemovedKeepsTheItemsName)
{
    checkUndoneDeletionOfARemovedFile<Figure>("a figure", QStringLiteral("Undone figure"), kPhoto);
    checkUndoneDeletionOfARemovedFile<Movie>("a movie", QStringLiteral("Undone movie"), QStringLiteral("clip.mp4"));
    checkUndoneDeletionOfARemovedFile<PDFObject>("a PDF", QStringLiteral("Undone PDF"), QStringLiteral("handout.pdf"));
}
