#include "PageViewTestSupport.h"

#include "print/DocumentPdfOutput.h"
#include "print/PrintPageSetup.h"
#include "print/PrintQueue.h"
#include "print/PrintRun.h"
#include "print/PrintedViewFactory.h"
#include "structure/PrintedPageTitle.h"
#include "structure/PrintedPageView.h"
#include "structure/PrintedParagraphPageView.h"
#include "structure/PrintedParagraph.h"
#include "structure/PrintedParagraphsView.h"
#include "text/ParagraphTextEdit.h"
#include "support/TemporaryFolder.h"

#include <QImage>
#include <QLineEdit>
#include <QPdfDocument>
#include <QTest>

using namespace qw;

namespace {

// The rectangle around every dark pixel of `image` inside `area`.
QRect inkBounds(const QImage &image, const QRect &area)
{
    QRect bounds;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                bounds = bounds.united(QRect(x, y, 1, 1));
        }
    }
    return bounds;
}

class PrintedPageViewTest : public PageViewTest
{
};

// The printed page is exactly as wide as the paper allows, as tall as its content; its texts only show.
// Printing the whole document opens closed paragraphs with every level below; a single page prints them
// as they are.
TEST_F(PrintedPageViewTest, LaysOutAtThePageWidthWithLevelsAsAsked)
{
    addSubParagraph(first, QStringLiteral("below"));
    for (const bool wholeDocument : {true, false}) {
        PrintedPageView printed(page(), printedContext(wholeDocument));
        ASSERT_EQ(printed.paragraphsView()->paragraphs().size(), 1u);
        const PrintedParagraph &paragraph = *printed.paragraphsView()->paragraphs().front();
        EXPECT_EQ(paragraph.printedText() != nullptr, wholeDocument);
        const int closedHeight = printed.layoutForWidth(500);
        settle();
        EXPECT_EQ(printed.width(), 500);
        EXPECT_GT(closedHeight, 1);
        EXPECT_EQ(printed.title()->text(), page()->title());
        if (wholeDocument) {
            ASSERT_EQ(paragraph.subParagraphs().size(), 1u);
            EXPECT_NE(paragraph.subParagraphs().front()->printedText(), nullptr);
        }
        // Nothing of the window's editing machinery is built for a paragraph without items, nor for the
        // page's title.
        EXPECT_TRUE(printed.findChildren<ParagraphTextEdit *>().isEmpty());
        EXPECT_TRUE(printed.findChildren<QLineEdit *>().isEmpty());
    }
}

// A paragraph printed as a page is as wide as it is laid out, with its title and text.
TEST_F(PrintedPageViewTest, AParagraphPagePrintsItsParagraph)
{
    PrintedParagraphPageView printed(first, printedContext(true));
    EXPECT_GT(printed.layoutForWidth(400), 1);
    EXPECT_EQ(printed.width(), 400);
    ASSERT_EQ(printed.paragraphsView()->paragraphs().size(), 1u);
    const PrintedParagraph &paragraph = *printed.paragraphsView()->paragraphs().front();
    EXPECT_EQ(&paragraph.paragraph(), first);
    EXPECT_NE(paragraph.printedText(), nullptr);
}

// A page printed the way "Print Page to PDF..." prints it: the paragraph's text, lines of words across
// the whole text width, reaches as far right as the page number at the end of the header line. Qt cut
// text nested this deep in a print view a quarter short on the PDF.
TEST_F(PrintedPageViewTest, ALongParagraphPrintsToTheRightEdgeOfThePage)
{
    const AttributedString words(QStringList(160, QStringLiteral("MMM")).join(QLatin1Char(' ')),
                                 TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 14), {}));
    first->setText(words);
    for (int more = 2; more <= 5; ++more)
        addParagraph(QStringLiteral("Paragraph %1").arg(more))->setText(words);
    PrintedViewFactory factory;
    factory.registerMaker(DisplayableType::page, [](Displayable &object, const PrintedViewContext &printed) {
        return std::make_unique<PrintedPageView>(static_cast<Page *>(&object), printed);
    });
    TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    DocumentPdfOutput::Interaction interaction;
    interaction.openInViewer = [](const QString &) { return true; };
    ASSERT_NE(DocumentPdfOutput(interaction).generatePDF(*document, path, false, 1.0, nullptr, &factory), nullptr);
    while (!PrintQueue::shared().isIdle())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    const PrintPageSetup setup;
    const QImage image = pdf.render(pdf.pageCount() - 1, setup.pageLayout().fullRectPixels(setup.resolution).size())
                             .convertToFormat(QImage::Format_RGB32);
    const QRect page = inkBounds(image, image.rect());
    ASSERT_FALSE(page.isNull());
    // The paragraph's text fills the lower half of what is printed; the header line is at the top.
    const QRect text = inkBounds(image, QRect(0, page.center().y(), image.width(), page.bottom()));
    ASSERT_FALSE(text.isNull());
    EXPECT_GT(text.right(), page.left() + (page.right() - page.left()) * 9 / 10);
}

} // namespace
