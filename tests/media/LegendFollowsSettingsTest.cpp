#include "MediaTestSupport.h"

#include "media/ItemLegend.h"
#include "media/PdfItemView.h"
#include "model/Chapter.h"
#include "model/PDFObject.h"
#include "model/Page.h"
#include "model/Section.h"
#include "model/settings/DocumentDefaults.h"
#include "support/MainQueueDrain.h"

#include <QLabel>
#include <QLineEdit>

using namespace qw;
using mediatest::MediaDocumentTest;

namespace {

// A PDF object in the first chapter and one in a second chapter, whose view is shown.
class LegendFollowsSettingsTest : public MediaDocumentTest
{
protected:
    void SetUp() override
    {
        MediaDocumentTest::SetUp();
        insertItem<PDFObject>(EntityName::pdfObject)->setShowLegend(true);
        Chapter *second = createChapter(section(), chapter(), nullptr);
        ASSERT_NE(second, nullptr);
        shown = document->objectContext()->insert<PDFObject>(EntityName::pdfObject);
        shown->setParagraph(second->firstPage()->sortedParagraphs().value(0));
        shown->setShowLegend(true);
        view = new PdfItemView(shown, &host, ViewEnv{document, &window, {}}, &page);
        view->updateNow();
    }

    PDFObject *shown = nullptr;
    PdfItemView *view = nullptr;
    QWidget page;
};

// What the document preferences write shows in the legend of an open item at once: its number counted per
// chapter or through the document, and the legend font.
TEST_F(LegendFollowsSettingsTest, TheNumberAndFontFollowTheSettingsWithoutBuildingTheViewAgain)
{
    DocumentDefaults &settings = *document->documentDefaults();
    ASSERT_FALSE(settings.paragraphItemCountPerChapter()) << "a new document counts through the whole document";
    EXPECT_EQ(view->legend()->numberLabel()->text().toStdString(), "PDF 2:");

    settings.setParagraphItemCountPerChapter(true);
    test::drainMainQueue();
    EXPECT_EQ(view->legend()->numberLabel()->text().toStdString(), "PDF 1:");

    settings.setLegendTextFont(Font(QStringLiteral("Times"), 17));
    test::drainMainQueue();
    EXPECT_EQ(view->legend()->field()->font().family().toStdString(), "Times");
    EXPECT_DOUBLE_EQ(view->legend()->field()->font().pointSizeF(), ItemLegend::scaledLegendFont(shown, 1.0).toQFont().pointSizeF());

    settings.setParagraphItemCountPerChapter(false);
    test::drainMainQueue();
    EXPECT_EQ(view->legend()->numberLabel()->text().toStdString(), "PDF 2:");
}

} // namespace
