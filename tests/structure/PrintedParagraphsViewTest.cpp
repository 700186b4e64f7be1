#include "PageViewTestSupport.h"

#include "model/Note.h"
#include "structure/ParagraphView.h"
#include "structure/PrintedPageView.h"
#include "structure/PrintedParagraph.h"
#include "structure/PrintedParagraphText.h"
#include "structure/PrintedParagraphsView.h"
#include "text/ExclusionTextLayout.h"
#include "text/ParagraphTextDocument.h"

#include <QImage>
#include <QLayout>

#include <functional>

using namespace qw;

namespace {

// A paragraph printed with painted text must look exactly as the window's paragraph view, set up for
// print, renders it: the same title line, text columns, side note, sub-paragraphs and heights.
class PrintedParagraphsViewTest : public PageViewTest
{
protected:
    std::shared_ptr<ParagraphViewSetup> printSetup(bool wholeDocument, double scaleFactor)
    {
        ViewEnv printing;
        printing.print.printing = true;
        printing.print.contentScaleFactor = scaleFactor;
        return ParagraphViewSetup::forPrint(printing, document, scaleFactor, 500, wholeDocument);
    }

    // The view at the size a printed page gives it, once the texts have published their sizes.
    QImage rendered(QWidget &view)
    {
        for (int pass = 0; pass < 3; ++pass) {
            settle();
            if (QLayout *layout = view.layout())
                layout->activate();
            view.resize(view.sizeHint());
        }
        QImage image(view.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        view.render(&image);
        return image;
    }

    static AttributedString words(int count)
    {
        return AttributedString(QStringList(count, QStringLiteral("Osmosis moves water")).join(u' '),
                                TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 13), {}));
    }
};

struct PrintedParagraphCase
{
    const char *name;
    bool wholeDocument;
    double scaleFactor;
    std::function<void(Paragraph &paragraph)> prepare;
};

TEST_F(PrintedParagraphsViewTest, PaintsWhatTheWindowsParagraphViewPrints)
{
    const std::vector<PrintedParagraphCase> cases{
        {"several lines", true, 1.0, [](Paragraph &paragraph) { paragraph.setText(words(40)); }},
        {"empty text", true, 1.0, [](Paragraph &paragraph) { paragraph.setText(AttributedString()); }},
        {"side note", true, 1.0,
         [](Paragraph &paragraph) {
             paragraph.setText(words(30));
             createNoteForParagraph(&paragraph)->setText(words(12));
         }},
        {"title wider than the line", true, 1.0,
         [](Paragraph &paragraph) {
             paragraph.setTitle(QStringList(12, QStringLiteral("Membranes and osmosis")).join(u' '));
             paragraph.setText(words(3));
         }},
        {"sub-paragraphs", true, 1.0,
         [this](Paragraph &paragraph) {
             paragraph.setText(words(5));
             addSubParagraph(&paragraph, QStringLiteral("Below"))->setText(words(9));
             addSubParagraph(&paragraph, QStringLiteral("Also below"));
         }},
        {"right-to-left titles", true, 1.0,
         [this](Paragraph &paragraph) {
             paragraph.setTitle(QStringLiteral("\u05db\u05d5\u05ea\u05e8\u05ea \u05e2\u05d1\u05e8\u05d9\u05ea 42 \u05e2\u05dd Latin"));
             paragraph.setText(words(3));
             addSubParagraph(&paragraph, QStringLiteral("\u0639\u0646\u0648\u0627\u0646 \u0627\u0644\u0635\u0641\u062d\u0629 7"));
         }},
        {"closed on a single page", false, 1.0, [](Paragraph &paragraph) { paragraph.setText(words(8)); }},
        {"printed at a larger scale", true, 1.5,
         [](Paragraph &paragraph) {
             paragraph.setText(words(20));
             createNoteForParagraph(&paragraph)->setText(words(6));
         }},
    };
    for (const PrintedParagraphCase &printedCase : cases) {
        SCOPED_TRACE(printedCase.name);
        Paragraph *paragraph = addParagraph(QStringLiteral("Cells"));
        printedCase.prepare(*paragraph);
        const std::shared_ptr<ParagraphViewSetup> setup = printSetup(printedCase.wholeDocument, printedCase.scaleFactor);
        ParagraphView window(paragraph, setup);
        PrintedParagraphsView printed({paragraph}, setup);
        const QImage expected = rendered(window);
        const QImage painted = rendered(printed);
        ASSERT_EQ(painted.size(), expected.size());
        EXPECT_TRUE(painted == expected);
    }
}

// Pagination asks a printed page for the line at a height: the painted text answers its own lines (in the
// text and in the side note) and the title its line, so a page never ends across one.
TEST_F(PrintedParagraphsViewTest, ThePrintedPageAnswersTheLinesOfItsPaintedTexts)
{
    first->setText(words(40));
    createNoteForParagraph(first)->setText(words(80));
    PrintedPageView page(this->page(), printedContext(true));
    page.layoutForWidth(500);
    settle();
    // As the print run does before it pages a view: rendering hands out the pending geometry.
    QImage probe(1, 1, QImage::Format_RGB32);
    page.render(&probe, QPoint(), QRegion(0, 0, 1, 1));
    const PrintedParagraphsView &paragraphs = *page.paragraphsView();
    const PrintedParagraph &paragraph = *paragraphs.paragraphs().front();
    const PrintedParagraphText *text = paragraph.printedText();
    ASSERT_NE(text, nullptr);
    const QPoint textOrigin = paragraphs.mapTo(&page, paragraph.printedTextOrigin());

    const ExclusionTextLayout &textLayout = *text->textDocument().exclusionLayout();
    const std::vector<ExclusionTextLayout::LineFragment> lines = textLayout.lineFragments();
    ASSERT_GT(lines.size(), 3u);
    const QRectF third = lines[2].rect.translated(textOrigin);

    ASSERT_TRUE(text->noteColumn().has_value());
    const std::vector<ExclusionTextLayout::LineFragment> noteLines = text->noteDocument()->exclusionLayout()->lineFragments();
    ASSERT_FALSE(noteLines.empty());
    const QPoint noteOrigin = textOrigin + text->noteColumn()->topLeft();
    // Beside the text's line, the note's line there counts too: a page must cut neither.
    QRectF besideThird = third;
    const double y = third.center().y();
    for (const ExclusionTextLayout::LineFragment &line : noteLines)
        if (const QRectF shown = line.rect.translated(noteOrigin); shown.top() <= y && y < shown.bottom())
            besideThird |= shown;
    EXPECT_NE(besideThird, third) << "The fixture's note must have a line beside the text's third.";
    EXPECT_EQ(page.lineRectAt(y), besideThird);

    const QRectF lastNoteLine = noteLines.back().rect.translated(noteOrigin);
    // Below the text's last line, the note's lines still count.
    ASSERT_GT(lastNoteLine.top(), lines.back().rect.translated(textOrigin).bottom());
    EXPECT_EQ(page.lineRectAt(lastNoteLine.center().y()), lastNoteLine);

    // The title line holds the arrow's box too: a page never ends across the arrow above its title.
    const QRect titleLine = paragraph.titleRect().translated(paragraphs.mapTo(&page, QPoint()));
    EXPECT_EQ(page.lineRectAt(titleLine.top() + 1), QRectF(titleLine));
    EXPECT_EQ(page.lineRectAt(titleLine.center().y()), QRectF(titleLine));
    EXPECT_TRUE(page.itemFrames().isEmpty());
}

// Text on screen is laid out lazily; printed text is laid out whole, down to its last line, before a page
// is cut from it.
TEST_F(PrintedParagraphsViewTest, ALongTextIsPrintedWhole)
{
    first->setText(words(6000));
    PrintedPageView page(this->page(), printedContext(true));
    page.layoutForWidth(500);
    QImage probe(1, 1, QImage::Format_RGB32);
    page.render(&probe, QPoint(), QRegion(0, 0, 1, 1));
    const PrintedParagraph &paragraph = *page.paragraphsView()->paragraphs().front();
    const PrintedParagraphText *text = paragraph.printedText();
    ASSERT_NE(text, nullptr);

    const ExclusionTextLayout &textLayout = *text->textDocument().exclusionLayout();
    const std::vector<ExclusionTextLayout::LineFragment> lines = textLayout.lineFragments();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(textLayout.isLaidOutInFull());
    const int textLength = text->textDocument().characterCount() - 1;
    EXPECT_GT(textLength, ExclusionTextLayout::eagerCharacters * 4);
    EXPECT_EQ(textLayout.laidOutLength(), textLength + 1);
    EXPECT_NEAR(textLayout.boundingRectForRange(textLength, textLength).top(), lines.back().rect.top(), 1.0);
}

} // namespace
