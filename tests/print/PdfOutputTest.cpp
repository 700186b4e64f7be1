#include "PrintTestSupport.h"

#include <QPdfDocument>

using namespace qw;
using printtest::PrintTest;

namespace {

using PdfOutputTest = PrintTest;

TEST_F(PdfOutputTest, PrintedPageIsOnePdfWithItsTextAsText)
{
    fillFirstPage(2, 3);
    document->pageController()->setDisplayedObjectID(firstPage()->id());
    output().printPageToPDF(*document, nullptr);
    waitUntilIdle();

    ASSERT_EQ(openedInViewer.size(), 1);
    EXPECT_TRUE(openedInViewer.constFirst().startsWith(temporaryFolder()));
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(openedInViewer.constFirst()), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), 1);
    const QString text = pageTexts(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Line 3 of paragraph 2"))) << text.toStdString();
    EXPECT_EQ(scaleQuestions, QStringList{DocumentPdfOutput::pagePrintingMessage});
    EXPECT_TRUE(shownAlerts.empty());
}

} // namespace
