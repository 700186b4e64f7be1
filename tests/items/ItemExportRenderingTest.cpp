/*
 * Checks the attributed text that items become in an export: where it lands in the paragraph, how
 * large its attachments are and how a file reference's line is put together. Items are attached
 * through a TextHolder, given files and then rendered, either by ParagraphExportText with the
 * renderer from ItemExportRendering or by a direct call. Attachments are found by the character
 * U+FFFC, which stands in the string where the attachment sits.
 */
#include "ItemsFixture.h"

#include "items/DataTableContent.h"
#include "items/FileReferenceFile.h"
#include "items/ItemExportRendering.h"
#include "items/PdfFile.h"
#include "items/TextHolder.h"
#include "model/DataTable.h"
#include "model/FileReference.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "model/ParagraphExportText.h"

using namespace qw;
using namespace qw::test;

using ItemExportRenderingTest = ItemsFixture;

TEST_F(ItemExportRenderingTest, theParagraphExportInsertsEachKindsRenderingInFrontOfItsPlaceholder)
{
    Paragraph *paragraph = makePlacedParagraph();
    paragraph->setTitle(QStringLiteral("Data"));
    // Each # stands for a placeholder. Counted from 0 they are at 2 and 5, the indexes the items
    // below are attached to.
    paragraph->setText(AttributedString(QStringLiteral("ab#cd#")));
    const TextHolder holder(paragraph);
    DataTable *table = holder.attachTable(nullptr, 2);
    FileReference *reference = holder.attachFileReference(nullptr, 5);
    FileReferenceFile::setFile(reference, writeText(QStringLiteral("notes.txt"), "hello"));
    // It shares index 5 with the file reference, so text rendered for it by mistake would show up
    // beside the reference's text.
    holder.attachPDFObject(holder.createPDFObject(), 5); // no file: no rendering

    const ParagraphExportText exporter(false, ParagraphStyle(), *defaults, ItemExportRendering::renderer());
    const AttributedString exported = exporter.paragraph(paragraph);
    // The expected pieces come from the kinds' own export functions, so this test checks their
    // place in the paragraph and not their wording.
    const QString tableText = DataTableContent::attributedStringForExport(table, defaults.get()).string();
    const QString referenceText = FileReferenceFile::attributedStringForExport(reference, defaults.get()).string();
    // The title ends with one \r and the text with two. The placeholders stay in the output, each
    // behind its rendering.
    EXPECT_EQ(exported.string(), QStringLiteral("Data\rab") + tableText + QStringLiteral("#cd") + referenceText + QStringLiteral("#\r\r"));
    EXPECT_TRUE(exported.attributesAt(int(exported.string().indexOf(QChar(0xFFFC)))).attachment().has_value());
    EXPECT_FALSE(ItemExportRendering::render(holder.createPDFObject(), false, *defaults));
}

namespace {

// The attachment's bounds in an item's rendering.
QRectF attachmentBounds(const std::optional<AttributedString> &rendering)
{
    // No rendering and no attachment both give an empty rectangle, so a failure shows up as a
    // mismatch in the comparison and not as a crash.
    if (!rendering)
        return {};
    // U+FFFC is Unicode's object replacement character.
    const int at = int(rendering->string().indexOf(QChar(0xFFFC)));
    const std::optional<TextAttachment> attachment = rendering->attributesAt(at).attachment();
    return attachment ? attachment->bounds() : QRectF();
}

} // namespace

TEST_F(ItemExportRenderingTest, pdfAndMovieAttachmentsTakeTheSizeTheyHaveInTheDocument)
{
    const TextHolder holder(makePlacedParagraph());
    PDFObject *framedPdf = holder.createPDFObject();
    PdfFile::storePDFFileName(framedPdf, addResource(writePdf(QStringLiteral("framed.pdf"), 1), QStringLiteral("framed.pdf")));
    // The origin is not zero on purpose: the expected bounds start at 0, 0, so just the size may
    // be taken over.
    framedPdf->setFrameValue(QRectF(10, 20, 300, 120));
    PDFObject *unframedPdf = holder.createPDFObject();
    PdfFile::storePDFFileName(unframedPdf, addResource(writePdf(QStringLiteral("plain.pdf"), 1), QStringLiteral("plain.pdf")));
    // The frame is cleared explicitly, so the expected 200 by 150 cannot come from a stored frame.
    unframedPdf->setFrameValue(std::nullopt);

    // This movie gets a frame height that contradicts its ratio. A width of 300 with a ratio of
    // 0.5 gives a height of 150, and the frame's 90 is ignored.
    Result<Movie *> framedMovie = holder.addMovieFromFile(itemsTestData(QStringLiteral("landscape.mp4")), 0);
    ASSERT_TRUE(framedMovie.ok());
    (*framedMovie)->setFrameValue(QRectF(50, 50, 300, 90));
    (*framedMovie)->setMovieAspectRatio(0.5);
    Result<Movie *> unframedMovie = holder.addMovieFromFile(itemsTestData(QStringLiteral("landscape.mp4")), 0);
    ASSERT_TRUE(unframedMovie.ok());
    (*unframedMovie)->setFrameValue(std::nullopt);

    // The ratio is height divided by width. For the unframed movie, 200 * 36 / 64 is 112.5, and
    // the half must survive.
    const struct
    {
        ParagraphItem *item;
        QRectF bounds;
    } cases[] = {
        {framedPdf, QRectF(0, 0, 300, 120)},
        {unframedPdf, QRectF(0, 0, 200, 150)},
        {*framedMovie, QRectF(0, 0, 300, 150)},              // the frame's width, the ratio's height
        {*unframedMovie, QRectF(0, 0, 200, 200 * 36.0 / 64)}, // the default width, no rounding
    };
    for (const auto &[item, bounds] : cases) {
        // ParagraphItem also has an entityName() that takes a kind, so the message names the base
        // class to get the one for this object.
        EXPECT_EQ(attachmentBounds(ItemExportRendering::render(item, false, *defaults)), bounds)
            << item->ManagedObject::entityName().toStdString() << " " << item->frameWidth();
    }
}

TEST_F(ItemExportRenderingTest, aFileReferenceIsOneLineOfIconLinkedNameAndLegend)
{
    const TextHolder holder(makePlacedParagraph());
    FileReference *reference = holder.attachFileReference(nullptr, 0);
    const QString notes = writeText(QStringLiteral("notes.txt"), "hello");
    FileReferenceFile::setFile(reference, notes);
    reference->setLegend(QStringLiteral("Reading"));

    const AttributedString text = FileReferenceFile::attributedStringForExport(reference, defaults.get());
    // The icon is at 0, the name at 1 to 9, the separator at 10 to 12 and the legend starts at 13.
    // The checks below rely on these positions.
    EXPECT_EQ(text.string(), QString(QChar(0xFFFC)) + QStringLiteral("notes.txt : Reading"));
    EXPECT_TRUE(text.attributesAt(0).attachment().has_value());
    TextRange linked;
    // The link is stored as the URL's string. The lookup also fills `linked` with the stretch that
    // carries it, as start and length.
    EXPECT_EQ(text.attributeAt(QString::fromLatin1(TextAttributeKey::link), 1, &linked),
              std::optional<TextAttributeValue>(QUrl::fromLocalFile(notes).toString()));
    EXPECT_EQ(linked, (TextRange{1, 9})) << "the name only, not the separator";
    // One index from each part: the name, the separator and the legend.
    for (const int index : {1, 10, 13})
        EXPECT_EQ(text.attributesAt(index).font(), defaults->legendTextFont()) << index;

    // Without a file there is no name and no separator: the icon, then the legend.
    FileReference *empty = holder.attachFileReference(nullptr, 0);
    empty->setLegend(QStringLiteral("Lost"));
    EXPECT_EQ(FileReferenceFile::attributedStringForExport(empty, defaults.get()).string(),
              QString(QChar(0xFFFC)) + QStringLiteral("Lost"));
}
