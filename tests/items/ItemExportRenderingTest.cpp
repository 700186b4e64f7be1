#include "ItemsFixture.h"

#include "items/DataTableContent.h"
#include "items/FileReferenceFile.h"
#include "items/ItemExportRendering.h"
#include "items/TextHolder.h"
#include "model/DataTable.h"
#include "model/FileReference.h"
#include "model/PDFObject.h"
#include "model/ParagraphExportText.h"

using namespace qw;
using namespace qw::test;

using ItemExportRenderingTest = ItemsFixture;

TEST_F(ItemExportRenderingTest, theParagraphExportInsertsEachKindsRenderingInFrontOfItsPlaceholder)
{
    Paragraph *paragraph = makePlacedParagraph();
    paragraph->setTitle(QStringLiteral("Data"));
    paragraph->setText(AttributedString(QStringLiteral("ab#cd#")));
    const TextHolder holder(paragraph);
    DataTable *table = holder.attachTable(nullptr, 2);
    FileReference *reference = holder.attachFileReference(nullptr, 5);
    FileReferenceFile::setFile(reference, writeText(QStringLiteral("notes.txt"), "hello"));
    holder.attachPDFObject(holder.createPDFObject(), 5); // no file: no rendering

    const ParagraphExportText exporter(false, ParagraphStyle(), *defaults, ItemExportRendering::renderer());
    const AttributedString exported = exporter.paragraph(paragraph);
    const QString tableText = DataTableContent::attributedStringForExport(table, defaults.get()).string();
    const QString referenceText = FileReferenceFile::attributedStringForExport(reference, defaults.get()).string();
    EXPECT_EQ(exported.string(), QStringLiteral("Data\rab") + tableText + QStringLiteral("#cd") + referenceText + QStringLiteral("#\r\r"));
    EXPECT_TRUE(exported.attributesAt(int(exported.string().indexOf(QChar(0xFFFC)))).attachment().has_value());
    EXPECT_FALSE(ItemExportRendering::render(holder.createPDFObject(), false, *defaults));
}
