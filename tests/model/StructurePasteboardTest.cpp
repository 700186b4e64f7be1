/*
 * Checks that structure objects written to the pasteboard are read back as the same live objects,
 * and that data which leads to no object is refused with a fixed code and text. Writing turns an
 * object into data under its class's type identifier. Reading resolves that data in the document
 * of the innermost ItemProviderContext guard, so a guard must be alive around each read. The
 * fixture supplies a page and a paragraph, and on request a second open document whose data the
 * first must not accept.
 */
#include "ModelFixture.h"

#include "model/ItemProviderContext.h"
#include "model/StructurePasteboard.h"

using namespace qw;
using namespace qw::test;

namespace {

class StructurePasteboardTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        // This override replaces the base's SetUp, so the base version has to be called here,
        // before its make helpers are used.
        ModelFixture::SetUp();
        // Builds a section, a chapter in it and a page in that; the tests climb the same chain
        // back through page->chapter()->section().
        page = makePage(makeChapter(makeSection(1.0), 1.0), 1.0);
        paragraph = makeParagraph(page, 1.0);
    }

    // A second open document with a paragraph of its own.
    Paragraph *paragraphOfAnotherDocument()
    {
        Result<std::unique_ptr<ObjectContext>> opened =
            ObjectContext::open(DocumentModel::shared(), folder.filePath(QStringLiteral("other.qwrsq")));
        // EXPECT rather than ASSERT, because the ASSERT macros only compile in functions that
        // return void.
        EXPECT_TRUE(opened.ok());
        otherContext = std::move(opened.value());
        otherDocument = std::make_unique<OwningDocument>();
        otherDocument->setObjectContext(otherContext.get());
        DocumentRegistry::registerDocument(otherDocument.get());
        auto *other = otherContext->insert<Paragraph>(EntityName::paragraph);
        return other;
    }

    Page *page = nullptr;
    Paragraph *paragraph = nullptr;
    // Must stay declared before otherDocument, which holds a plain pointer to it: members are
    // destroyed in reverse order, so the document goes first.
    std::unique_ptr<ObjectContext> otherContext;
    std::unique_ptr<OwningDocument> otherDocument;
};

} // namespace

TEST_F(StructurePasteboardTest, objectsComeBackAsTheVerySameObjectsOfTheDocument)
{
    ItemProviderContext receiving(document.get());
    // Counted before the read, so that a read which inserted a copy of the page would show up in
    // the second count.
    const qsizetype pagesBefore = context->fetch(Page::fetchRequest())->size();

    std::unique_ptr<QMimeData> pageData = StructurePasteboard::mimeData(*page);
    EXPECT_EQ(pageData->formats(), QStringList{Page::typeIdentifier()});
    EXPECT_TRUE(StructurePasteboard::canRead<Page>(*pageData));
    EXPECT_FALSE(StructurePasteboard::canRead<Section>(*pageData));
    Result<Page *> dropped = StructurePasteboard::read<Page>(*pageData);
    ASSERT_TRUE(dropped.ok()) << dropped.error().localizedDescription.toStdString();
    EXPECT_EQ(*dropped, page);
    EXPECT_EQ(context->fetch(Page::fetchRequest())->size(), pagesBefore);

    // A paragraph never saved is named for good from its insertion on.
    Result<Paragraph *> unsaved = StructurePasteboard::read<Paragraph>(*StructurePasteboard::mimeData(*paragraph));
    ASSERT_TRUE(unsaved.ok());
    EXPECT_EQ(*unsaved, paragraph);
    // The temporary mime data lives until the end of this statement, long enough for the read; the
    // result must not point into it.
    Result<Section *> section = StructurePasteboard::read<Section>(*StructurePasteboard::mimeData(*page->chapter()->section()));
    ASSERT_TRUE(section.ok());
    Result<Chapter *> chapter = StructurePasteboard::read<Chapter>(*StructurePasteboard::mimeData(*page->chapter()));
    ASSERT_TRUE(chapter.ok());
    EXPECT_EQ(*chapter, page->chapter());
}

TEST_F(StructurePasteboardTest, readersRefuseWhatTheyCannotResolveWithTheirCodeAndText)
{
    const QByteArray paragraphData = StructurePasteboard::itemProviderData(*paragraph);
    const QByteArray sectionData = StructurePasteboard::itemProviderData(*page->chapter()->section());
    const QByteArray foreignData = StructurePasteboard::itemProviderData(*paragraphOfAnotherDocument());
    Paragraph *doomed = makeParagraph(page, 2.0);
    // The data has to be taken while the paragraph exists. Deleting it afterwards leaves data that
    // names an object no longer there.
    const QByteArray deletedData = StructurePasteboard::itemProviderData(*doomed);
    ASSERT_TRUE(context->deleteObject(doomed).ok());
    // A document with no object context: there is a receiver but nothing to search, which gives
    // code 16 instead of 14.
    OwningDocument storeless;

    const QString notFound = QStringLiteral("The object could not be found in the document store.");
    struct Case
    {
        const char *name;
        OwningDocument *receiving;
        QByteArray data;
        QString type;
        int code;
        QString message;
    };
    // The code tells which condition failed: 14 for no receiving document, 15 for a type other
    // than the requested class's, 16 for no object context, 17 for data that leads to no matching
    // object. Malformed, foreign and outdated data all share code 17 and its message. The explicit
    // length 5 keeps the bytes after the embedded zero, and the oversized row shows that a valid
    // beginning is not enough.
    const Case cases[] = {
        {"no context", nullptr, paragraphData, Paragraph::typeIdentifier(), 14,
         QStringLiteral("The item provider context needs to be set before an object can be created.")},
        {"another class's type", document.get(), paragraphData, Section::typeIdentifier(), 15,
         QStringLiteral("The type \"application/x-quirewright-section\" of data can not be read.")},
        {"no object context", &storeless, paragraphData, Paragraph::typeIdentifier(), 16,
         QStringLiteral("The store to retrieve the object could not be found.")},
        {"another document's paragraph", document.get(), foreignData, Paragraph::typeIdentifier(), 17, notFound},
        {"a section under the paragraph type", document.get(), sectionData, Paragraph::typeIdentifier(), 17, notFound},
        {"a deleted paragraph", document.get(), deletedData, Paragraph::typeIdentifier(), 17, notFound},
        {"empty data", document.get(), QByteArray(), Paragraph::typeIdentifier(), 17, notFound},
        {"not a URI", document.get(), QByteArray("\xff\x00 %%", 5), Paragraph::typeIdentifier(), 17, notFound},
        {"another scheme", document.get(), QByteArray("file:///etc/passwd"), Paragraph::typeIdentifier(), 17, notFound},
        {"oversized", document.get(), paragraphData + QByteArray(5000, 'x'), Paragraph::typeIdentifier(), 17, notFound},
    };
    for (const Case &test : cases) {
        // A new guard for each row, gone at the end of the pass, so no row reads with the document
        // of the one before.
        ItemProviderContext receiving(test.receiving);
        Result<Paragraph *> read = StructurePasteboard::objectWithItemProviderData<Paragraph>(test.data, test.type);
        // A read that succeeds has no error to inspect, so the test stops here instead of going on
        // to error().
        ASSERT_FALSE(read.ok()) << test.name;
        EXPECT_EQ(read.error().domain, quirewrightErrorDomain) << test.name;
        EXPECT_EQ(read.error().code, test.code) << test.name;
        EXPECT_EQ(read.error().localizedDescription, test.message) << test.name;
    }
}

TEST_F(StructurePasteboardTest, theContextHoldsForItsGuardOnlyAndGuardsNest)
{
    EXPECT_EQ(ItemProviderContext::current(), nullptr);
    {
        ItemProviderContext outer(document.get());
        {
            // Declared before its guard, so the guard ends first and puts the outer document back
            // in force.
            OwningDocument inner;
            ItemProviderContext nested(&inner);
            EXPECT_EQ(ItemProviderContext::current(), &inner);
        }
        EXPECT_EQ(ItemProviderContext::current(), document.get());
        // A document that goes away while its guard lives reads as absent, never as a dangling pointer.
        auto shortLived = std::make_unique<OwningDocument>();
        ItemProviderContext nested(shortLived.get());
        shortLived.reset();
        // The result is null and not the outer document: a guard whose document has died still
        // hides the guards around it.
        EXPECT_EQ(ItemProviderContext::current(), nullptr);
    }
    EXPECT_EQ(ItemProviderContext::current(), nullptr);
}
