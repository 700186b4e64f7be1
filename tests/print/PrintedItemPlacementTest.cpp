/*
 * Lays out a page holding figures, tables, file references and side notes, and checks where the
 * items and the text lines around them land. Each test fills a paragraph, attaches its items
 * through the model, builds a PrintedPageView on the page and runs settlePrintedPage before it
 * measures, because posted layout work can still move things until then. The first test compares a
 * text dump of the page with recorded places; the others bring frames and columns into page
 * coordinates and check how they relate. Printing must leave the model alone, so two tests save
 * first and look for unsaved changes afterwards.
 */
#include "PrintedItemSupport.h"

#include "media/ItemView.h"
#include "media/MediaViews.h"
#include "model/DataTable.h"
#include "model/FileReference.h"
#include "model/Note.h"
#include "structure/PrintedParagraphText.h"
#include "structure/PrintedParagraph.h"
#include "structure/PrintedParagraphsView.h"
#include "tables/TableViews.h"
#include "text/TextScaling.h"

#include <functional>

using namespace qw;
using printtest::figureAt;
using printtest::printedContext;
using printtest::PrintTest;
using printtest::settlePrintedPage;

namespace {

// The recorded places hold for this width only: full text lines run from 35 to 565 and a
// right-aligned item ends at 570, so another value moves them.
constexpr int pageWidth = 600;
// Inside the second line of the test texts, after its first words.
constexpr qint64 anchor = 80;

AttributedString numberedText(const QString &prefix, int lines)
{
    QStringList shown;
    for (int line = 1; line <= lines; ++line)
        shown.append(QStringLiteral("%1 line %2 runs on with enough words to wrap beside an item").arg(prefix).arg(line));
    // U+2029 is the paragraph separator, so every line becomes a text block of its own. It stands
    // between the lines only: six lines hold five separators and end without an empty block.
    return AttributedString(shown.join(QChar(0x2029)),
                            TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 12), {}));
}

// Writes the item's placeholder into the holder's stored text at the item's characterIndex, as a text
// saved by the window holds it.
void storePlaceholder(ParagraphProtocol &holder, const ParagraphItem &item)
{
    // The placeholder is one U+FFFC character whose attribute names its item by the upper-case id
    // without braces. The holder must already have a text, since it is dereferenced here, and the
    // item must already be attached, since its characterIndex says where the character goes. The
    // stored text grows by one character.
    TextAttributes key;
    key.set(QLatin1String(PlaceholderKey::paragraphItem), item.id().toString(QUuid::WithoutBraces).toUpper());
    AttributedString text = *holder.text();
    text.insert(int(item.characterIndex()), AttributedString(QString(QChar(QChar::ObjectReplacementCharacter)), key));
    holder.setText(text);
}

QString number(double value)
{
    // Fixed two decimals keep the dump stable: differences too small to change the second decimal
    // do not fail a comparison.
    return QString::number(value, 'f', 2);
}

QString rectText(const QRectF &rect)
{
    return number(rect.x()) + u',' + number(rect.y()) + u',' + number(rect.width()) + u',' + number(rect.height());
}

// Where the printed page placed its items and lines: the item frames, then every distinct line a page
// could be cut across, top to bottom, then the page's height.
std::string placement(const PrintedPageView &page)
{
    QStringList items;
    for (const QRectF &frame : page.itemFrames())
        items.append(rectText(frame));
    QStringList lines;
    // Probing every whole pixel row finds the lines without knowing their number. Rectangles are
    // told apart by their printed text, not by their top, so 118.00 appears once with height 13.97
    // and once with 30.77, where the second ends at 148.77, the same bottom as 131.97 + 16.80. The
    // order is that of the first row to return each rectangle, which is why one starting at 187.00
    // can follow one at 189.67.
    for (int y = 0; y < page.height(); ++y)
        if (const QRectF line = page.lineRectAt(y); !line.isNull() && !lines.contains(rectText(line)))
            lines.append(rectText(line));
    return QStringLiteral("items %1\nlines %2\nheight %3")
        .arg(items.join(u' '), lines.join(u' '))
        .arg(page.height())
        .toStdString();
}

// One arrangement of items together with the complete dump that placement() must give for it.
struct PlacementCase
{
    const char *name;
    // Gives the items to the paragraph, whose text is already set.
    std::function<void(QuirewrightDocument &document, Paragraph &paragraph)> prepare;
    const char *expected;
};

class PrintedItemPlacementTest : public PrintTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the item views are registered, before a test
        // builds its page.
        PrintTest::SetUp();
        registerMediaViews();
        registerTableViews();
    }
};

// The printed text places its items where the window's editor places them, and lays its lines out
// around them as the editor does: the expected places are those the editor printed.
TEST_F(PrintedItemPlacementTest, ItemsAndLinesPrintWhereTheEditorPlacesThem)
{
    // Neighbouring 12 point lines lie 13.97 apart, so a change of font, text or page width alters
    // most of these numbers at once. The cases can be checked against each other by their
    // differences, as noted at some of them.
    const PlacementCase cases[] = {
        {"figure at the left with the text beside it",
         [](QuirewrightDocument &document, Paragraph &paragraph) {
             // The figure ends at x 150 and the lines beside it start at 170. They are 395 wide
             // instead of 530, so they still end at 565.
             Figure *figure = figureAt(document, paragraph, anchor);
             figure->setTextFlow(true);
             figure->setLeftAligned(true);
         },
         "items 30.00,166.00,120.00,94.00\n"
         "lines 30.00,53.00,540.00,20.00 55.00,93.00,515.00,25.00 35.00,118.00,530.00,13.97 35.00,118.00,530.00,30.77 35.00,131.97,530.00,16.80"
         " 35.00,131.97,530.00,29.77 35.00,147.77,530.00,13.97 35.00,147.77,530.00,27.94 170.00,161.73,395.00,13.97 170.00,161.73,395.00,27.94"
         " 170.00,175.70,395.00,13.97 170.00,175.70,395.00,27.94 170.00,189.67,395.00,13.97 30.00,187.00,75.00,30.00 55.00,266.00,515.00,25.00"
         " 35.00,291.00,530.00,11.64\n"
         "height 333"},
        {"figure in a band of its own",
         [](QuirewrightDocument &document, Paragraph &paragraph) { figureAt(document, paragraph, anchor)->setTextFlow(false); },
         "items 80.00,166.00,120.00,94.00\n"
         "lines 30.00,53.00,540.00,20.00 55.00,93.00,515.00,25.00 35.00,118.00,530.00,13.97 35.00,118.00,530.00,30.77 35.00,131.97,530.00,16.80"
         " 35.00,131.97,530.00,29.77 35.00,147.77,530.00,13.97 80.00,187.00,75.00,30.00 35.00,270.33,530.00,13.97 35.00,270.33,530.00,27.95"
         " 35.00,284.31,530.00,13.97 35.00,284.31,530.00,27.94 35.00,298.27,530.00,13.97 55.00,319.00,515.00,25.00 35.00,344.00,530.00,11.64\n"
         "height 386"},
        {"figure at the right with the text beside it",
         [](QuirewrightDocument &document, Paragraph &paragraph) {
             // Mirror image of the left-aligned case: the lines keep their start at 35 and shrink
             // to 405, ending at 440, ten short of the figure at 450. The page height stays 333.
             Figure *figure = figureAt(document, paragraph, anchor);
             figure->setTextFlow(true);
             figure->setLeftAligned(false);
         },
         "items 450.00,166.00,120.00,94.00\n"
         "lines 30.00,53.00,540.00,20.00 55.00,93.00,515.00,25.00 35.00,118.00,530.00,13.97 35.00,118.00,530.00,30.77 35.00,131.97,530.00,16.80"
         " 35.00,131.97,530.00,29.77 35.00,147.77,530.00,13.97 35.00,147.77,530.00,27.94 35.00,161.73,405.00,13.97 35.00,161.73,405.00,27.94"
         " 35.00,175.70,405.00,13.97 35.00,175.70,405.00,27.94 35.00,189.67,405.00,13.97 450.00,187.00,75.00,30.00 55.00,266.00,515.00,25.00"
         " 35.00,291.00,530.00,11.64\n"
         "height 333"},
        {"two figures anchored in one line",
         [](QuirewrightDocument &document, Paragraph &paragraph) {
             // Each band takes the figure's 94 plus a gap of 10: the second figure starts at 166 +
             // 94 + 10 = 270, and the text below and the page height both move down by 104 against
             // the single figure, from 386 to 490.
             figureAt(document, paragraph, anchor)->setTextFlow(false);
             figureAt(document, paragraph, anchor + 5)->setTextFlow(false);
         },
         "items 80.00,166.00,120.00,94.00 90.00,270.00,120.00,94.00\n"
         "lines 30.00,53.00,540.00,20.00 55.00,93.00,515.00,25.00 35.00,118.00,530.00,13.97 35.00,118.00,530.00,30.77 35.00,131.97,530.00,16.80"
         " 35.00,131.97,530.00,29.77 35.00,147.77,530.00,13.97 80.00,187.00,75.00,30.00 90.00,291.00,75.00,30.00 35.00,374.33,530.00,13.97"
         " 35.00,374.33,530.00,27.95 35.00,388.31,530.00,13.97 35.00,388.31,530.00,27.94 35.00,402.27,530.00,13.97 55.00,423.00,515.00,25.00"
         " 35.00,448.00,530.00,11.64\n"
         "height 490"},
        {"table",
         [](QuirewrightDocument &, Paragraph &paragraph) {
             // The table is 180 high where the figure was 94, and the page grows by just that
             // difference, 386 + 86 = 472. Its six rows of 26 appear as lines of their own, so a
             // page can be cut between them.
             TextHolder(&paragraph).attachTable(nullptr, anchor)->setTextFlow(false);
         },
         "items 80.00,166.00,440.00,180.00\n"
         "lines 30.00,53.00,540.00,20.00 55.00,93.00,515.00,25.00 35.00,118.00,530.00,13.97 35.00,118.00,530.00,30.77 35.00,131.97,530.00,16.80"
         " 35.00,131.97,530.00,29.77 35.00,147.77,530.00,13.97 105.00,187.00,389.00,26.00 105.00,213.00,389.00,26.00 105.00,239.00,389.00,26.00"
         " 105.00,265.00,389.00,26.00 105.00,291.00,389.00,26.00 105.00,317.00,389.00,26.00 35.00,356.33,530.00,13.97 35.00,356.33,530.00,27.95"
         " 35.00,370.31,530.00,13.97 35.00,370.31,530.00,27.94 35.00,384.27,530.00,13.97 55.00,405.00,515.00,25.00 35.00,430.00,530.00,11.64\n"
         "height 472"},
        {"file reference inside the line",
         [](QuirewrightDocument &, Paragraph &paragraph) {
             // This item opens no band: it sits in the line at 131.97, which grows to hold it, and
             // the text keeps its full width. The legend is part of the item's width, so the
             // recorded 117 depends on these words.
             TextHolder(&paragraph).attachFileReference(nullptr, anchor)->setLegend(QStringLiteral("Week five reading"));
         },
         "items 155.00,132.00,117.00,23.00\n"
         "lines 30.00,53.00,540.00,20.00 55.00,93.00,515.00,25.00 35.00,118.00,530.00,13.97 35.00,118.00,530.00,51.80 35.00,131.97,530.00,37.83"
         " 35.00,131.97,530.00,50.80 35.00,168.80,530.00,13.97 35.00,168.80,530.00,27.94 35.00,182.77,530.00,13.97 35.00,182.77,530.00,27.94"
         " 35.00,196.73,530.00,13.97 35.00,196.73,530.00,27.94 35.00,210.70,530.00,13.97 55.00,231.00,515.00,25.00 35.00,256.00,530.00,11.64\n"
         "height 298"},
        {"figure in the side note",
         [](QuirewrightDocument &document, Paragraph &paragraph) {
             // The note needs its text before the figure is anchored at index 80 of it. Rectangles
             // 530 wide span both columns, from the text's left edge at 35 to the note's right
             // edge at 565; those 350 wide are the text alone beside the figure, and those 160
             // wide the note alone after the text has ended.
             Note *note = createNoteForParagraph(&paragraph);
             note->setText(numberedText(QStringLiteral("Note"), 3));
             figureAt(document, *note, anchor)->setTextFlow(false);
         },
         "items 450.00,194.00,120.00,94.00\n"
         "lines 30.00,53.00,540.00,20.00 55.00,93.00,515.00,25.00 35.00,118.00,530.00,13.97 35.00,118.00,530.00,27.94 35.00,131.97,530.00,13.97"
         " 35.00,131.97,530.00,27.94 35.00,145.94,530.00,13.97 35.00,145.94,530.00,30.77 35.00,159.91,530.00,16.80 35.00,159.91,530.00,27.94"
         " 35.00,159.91,530.00,29.77 35.00,173.88,530.00,15.80 35.00,173.88,530.00,27.94 35.00,175.70,530.00,26.11 35.00,187.84,350.00,13.97"
         " 35.00,187.84,350.00,27.94 35.00,201.81,350.00,13.97 35.00,201.81,350.00,27.94 35.00,215.78,350.00,13.97 35.00,215.78,350.00,27.94"
         " 35.00,229.75,350.00,13.97 35.00,229.75,350.00,27.94 35.00,243.72,350.00,13.97 35.00,243.72,350.00,27.94 35.00,257.69,350.00,13.97"
         " 35.00,257.69,350.00,27.94 35.00,271.66,350.00,13.97 405.00,298.27,160.00,13.97 405.00,298.27,160.00,27.95 405.00,312.24,160.00,13.97"
         " 405.00,312.24,160.00,27.94 405.00,326.21,160.00,13.97 405.00,326.21,160.00,27.94 405.00,340.18,160.00,13.97 55.00,361.00,515.00,25.00"
         " 35.00,386.00,530.00,11.64\n"
         "height 428"},
        {"figure whose placeholder the stored text holds",
         [](QuirewrightDocument &document, Paragraph &paragraph) {
             Figure *figure = figureAt(document, paragraph, anchor);
             figure->setTextFlow(true);
             // Comes last because it reads the index that attaching gave the figure. The item
             // prints at 162, four higher than in the right-aligned case, and the page is four
             // shorter.
             storePlaceholder(paragraph, *figure);
         },
         "items 450.00,162.00,120.00,94.00\n"
         "lines 30.00,53.00,540.00,20.00 55.00,93.00,515.00,25.00 35.00,118.00,530.00,13.97 35.00,118.00,530.00,28.44 35.00,131.97,530.00,14.47"
         " 35.00,131.97,530.00,27.94 35.00,145.94,530.00,13.97 35.00,145.94,530.00,27.94 35.00,159.91,405.00,13.97 35.00,159.91,405.00,27.94"
         " 35.00,173.88,405.00,13.97 35.00,173.88,405.00,27.94 35.00,187.84,405.00,13.97 450.00,183.00,75.00,30.00 55.00,262.00,515.00,25.00"
         " 35.00,287.00,530.00,11.64\n"
         "height 329"},
    };
    for (const PlacementCase &placementCase : cases) {
        // All cases fail on the same source lines, so the trace is what names the case in a
        // failure message.
        SCOPED_TRACE(placementCase.name);
        Paragraph *paragraph = fillFirstPage(1, 0)->paragraphs().constFirst();
        paragraph->setText(numberedText(QStringLiteral("Text"), 6));
        placementCase.prepare(*document, *paragraph);
        // Saving clears the changes made by the preparation, so whatever hasChanges reports after
        // printing was caused by printing.
        ASSERT_TRUE(document->save().ok());

        const PrintedViewContext context = printedContext(document, pageWidth, true);
        const std::optional<AttributedString> storedText = paragraph->text();
        const std::optional<AttributedString> storedNote =
            paragraph->note() ? paragraph->note()->text() : std::optional<AttributedString>();
        {
            // The inner block destroys the page view before the model is compared and, above all,
            // before the paragraph it shows is deleted.
            PrintedPageView page(firstPage(), context);
            settlePrintedPage(page, pageWidth);
            EXPECT_EQ(placement(page), placementCase.expected);
        }
        // The placeholders the stored texts lack are the printed documents' alone.
        EXPECT_EQ(paragraph->text(), storedText);
        if (paragraph->note()) {
            EXPECT_EQ(paragraph->note()->text(), storedNote);
        }
        EXPECT_FALSE(document->objectContext()->hasChanges());
        // The next round fills the same page again, so this round's paragraph has to be gone or it
        // would add its lines to the next dump.
        ASSERT_TRUE(document->objectContext()->deleteObject(paragraph).ok());
        ASSERT_TRUE(document->save().ok());
    }
}

// Sub-paragraphs after a text with items stand below it: the items stand over the text's room all the
// same, and the room keeps the height the placed items give the text.
TEST_F(PrintedItemPlacementTest, ItemsStandOverTheirTextWhenSubParagraphsFollow)
{
    Paragraph *paragraph = fillFirstPage(1, 0)->paragraphs().constFirst();
    paragraph->setText(numberedText(QStringLiteral("Text"), 6));
    figureAt(*document, *paragraph, anchor)->setTextFlow(false);
    const PrintedViewContext context = printedContext(document, pageWidth, true);
    struct Placed
    {
        // The frame is kept relative to the text's origin, so the comparison does not depend on
        // where the text stands on the page.
        QRectF itemOverText;
        QSize text;
    };
    // Builds and settles a fresh page view on every call, so the second call sees the
    // sub-paragraph added in between. Checks in here must be EXPECT ones: a failing ASSERT returns
    // without a value, which a lambda returning Placed cannot do.
    const auto placed = [&] {
        PrintedPageView page(firstPage(), context);
        settlePrintedPage(page, pageWidth);
        const QPoint offset = page.paragraphsView()->mapTo(&page, QPoint());
        const PrintedParagraph &printed = *page.paragraphsView()->paragraphs().front();
        const QPoint textOrigin = offset + printed.printedTextOrigin();
        // Runs zero times in the first call, as the paragraph has no sub-paragraphs yet.
        for (const std::unique_ptr<PrintedParagraph> &below : printed.subParagraphs())
            EXPECT_GE(below->rect().top() + offset.y(), textOrigin.y() + printed.printedText()->size().height())
                << "A sub-paragraph stands over the text.";
        return Placed{page.itemFrames().value(0).translated(-textOrigin), printed.printedText()->size()};
    };
    // Must be measured before the sub-paragraph exists, as it is the reference for the second
    // measurement.
    const Placed alone = placed();
    createSubParagraph(paragraph)->setTitle(QStringLiteral("Below"));
    const Placed followed = placed();
    EXPECT_EQ(followed.itemOverText, alone.itemOverText);
    EXPECT_EQ(followed.text, alone.text);
}

// A figure wider than the side column prints narrowed to it, at its proportions: nothing of it is cut at
// the column's edge, the note's text keeps free the room it takes as printed, and the figure keeps its
// stored size.
TEST_F(PrintedItemPlacementTest, AFigureWiderThanItsSideColumnPrintsWithinIt)
{
    Paragraph *paragraph = fillFirstPage(1, 0)->paragraphs().constFirst();
    paragraph->setText(numberedText(QStringLiteral("Text"), 6));
    Note *note = createNoteForParagraph(paragraph);
    note->setText(numberedText(QStringLiteral("Note"), 3));
    Figure *figure = figureAt(*document, *note, anchor);
    const QSizeF stored(360, 240);
    // Replaces the 120 by 80 that figureAt sets. Both sizes have the proportion 2 to 3, but 360 is
    // wider than the side column.
    figure->setSize(stored);
    figure->setTextFlow(false);
    ASSERT_TRUE(document->save().ok());

    PrintedPageView page(firstPage(), printedContext(document, pageWidth, true));
    settlePrintedPage(page, pageWidth);
    const PrintedParagraph &printed = *page.paragraphsView()->paragraphs().front();
    const QPoint textOrigin = page.paragraphsView()->mapTo(&page, QPoint()) + printed.printedTextOrigin();
    const std::optional<QRect> column = printed.printedText()->noteColumn();
    ASSERT_TRUE(column.has_value());
    const QRect noteColumn = column->translated(textOrigin);
    // A precondition of the test: in a column of 360 or more the figure would fit and nothing
    // would be narrowed.
    ASSERT_LT(noteColumn.width(), stored.width());
    const QRectF frame = page.itemFrames().value(0);
    // The lower bound rejects a figure shrunk far below the column, and also the null rectangle
    // that value(0) gives when the page has no item.
    EXPECT_GT(frame.width(), noteColumn.width() / 2.0);
    // Uses x plus width because QRect::right() is one less than that for integer rectangles.
    EXPECT_LE(frame.x() + frame.width(), noteColumn.x() + noteColumn.width());
    const QList<QWidget *> views = printed.printedText()->itemViews();
    ASSERT_EQ(views.size(), 1);
    const auto *figureView = qobject_cast<const ItemView *>(views.constFirst());
    ASSERT_NE(figureView, nullptr);
    // The proportions are taken from the content, not the frame, since the frame is higher than
    // the picture: in the first test a 120 by 80 figure has a frame of 120 by 94.
    const QSize picture = figureView->content()->size();
    // Whole-pixel sizes rarely give exactly two thirds. At a width of 150, for example, one pixel
    // of height changes the ratio by about 0.007, well within the tolerance.
    EXPECT_NEAR(double(picture.height()) / picture.width(), stored.height() / stored.width(), 0.02);
    // The frame the note's text keeps free is the figure's as printed, not as stored.
    EXPECT_LT(frame.height(), stored.height());
    EXPECT_EQ(figure->size(), stored);
    EXPECT_FALSE(document->objectContext()->hasChanges());
}

// A figure stored beyond the right edge of its text's column (an earlier version let a drag put it there)
// prints at that edge, whole.
TEST_F(PrintedItemPlacementTest, AFigureStoredBeyondItsColumnPrintsAtItsEdge)
{
    Paragraph *paragraph = fillFirstPage(1, 0)->paragraphs().constFirst();
    paragraph->setText(numberedText(QStringLiteral("Text"), 4));
    Figure *figure = figureAt(*document, *paragraph, anchor);
    // Far outside the 600 wide page, so without being moved the figure would not show at all.
    const QPointF stored(2000, 60);
    figure->setSize(QSizeF(200, 150));
    figure->setOrigin(stored);
    figure->setTextFlow(false);
    ASSERT_TRUE(document->save().ok());

    PrintedPageView page(firstPage(), printedContext(document, pageWidth, true));
    settlePrintedPage(page, pageWidth);
    const PrintedParagraph &printed = *page.paragraphsView()->paragraphs().front();
    const QPoint textOrigin = page.paragraphsView()->mapTo(&page, QPoint()) + printed.printedTextOrigin();
    const QRect column = printed.printedText()->textColumn().translated(textOrigin);
    const QRectF frame = page.itemFrames().value(0);
    // The figure is moved, not narrowed: it fits the column and must keep its stored width.
    EXPECT_EQ(frame.width(), 200.0);
    EXPECT_GE(frame.x(), column.x());
    EXPECT_LE(frame.x() + frame.width(), column.x() + column.width() + 1);
    // Together with the check above this pins the right edge to within one pixel of the column's.
    // In a column from 30 to 570 the figure would start at about 370. Without this bound a figure
    // put at the column's left edge would pass as well.
    EXPECT_GE(frame.x() + frame.width(), column.x() + column.width() - 1) << "the figure stands at the column's edge";
}

} // namespace
