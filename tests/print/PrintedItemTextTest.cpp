#include "PrintedItemSupport.h"

#include "commands/InsertionAtSelection.h"
#include "items/TextHolder.h"
#include "media/MediaViews.h"
#include "model/DataTable.h"
#include "model/DocumentResources.h"
#include "model/DataTableRow.h"
#include "model/Figure.h"
#include "model/FileReference.h"
#include "model/Note.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "media/FigureView.h"
#include "print/PrintedViewFactory.h"
#include "print/PdfPageWriter.h"
#include "structure/PrintedPageView.h"
#include "structure/PrintedParagraphText.h"
#include "structure/PrintedParagraph.h"
#include "structure/PrintedParagraphsView.h"
#include "tables/PrintedTableGrid.h"
#include "tables/TableItemView.h"
#include "tables/TableViews.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextEdit.h"
#include "text/ExclusionTextLayout.h"
#include "text/ParagraphTextDocument.h"
#include "text/RuledLines.h"
#include "window/ParagraphViewState.h"

#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>

#include <functional>

using namespace qw;
using printtest::figureAt;
using printtest::printedContext;
using printtest::PrintTest;
using printtest::settlePrintedPage;

namespace {

// Prints pages through the page's own printed view, with the item views of every kind registered.
class PrintedItemTextTest : public PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        registerMediaViews();
        registerTableViews();
        factory.registerMaker(DisplayableType::page, [](Displayable &object, const PrintedViewContext &printed) {
            return std::make_unique<PrintedPageView>(static_cast<Page *>(&object), printed);
        });
    }

    PrintedViewFactory factory;
};

QStringList numberedLines(const QString &prefix, int count)
{
    QStringList lines;
    for (int line = 1; line <= count; ++line)
        lines.append(QStringLiteral("%1 line %2 runs on with enough words to wrap around the item beside it "
                                    "and then on across the whole width of the page")
                         .arg(prefix)
                         .arg(line));
    return lines;
}

// Whether any pixel inside `area` is dark: printed text that nothing covers.
bool showsDarkPixels(const QImage &page, const QRect &area)
{
    const QRect inside = area.intersected(page.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(page.pixel(x, y)) < 110)
                return true;
    return false;
}

// How an item is made in the test paragraph's text at `index`.
struct ItemCase
{
    const char *name;
    std::function<ParagraphItem *(QuirewrightDocument &document, Paragraph &paragraph, qint64 index)> make;
};

const ItemCase itemCases[] = {
    {"figure the text flows beside",
     [](QuirewrightDocument &document, Paragraph &paragraph, qint64 index) -> ParagraphItem * {
         Figure *figure = figureAt(document, paragraph, index);
         figure->setTextFlow(true);
         return figure;
     }},
    {"figure in a band of its own",
     [](QuirewrightDocument &document, Paragraph &paragraph, qint64 index) -> ParagraphItem * {
         Figure *figure = figureAt(document, paragraph, index);
         figure->setTextFlow(false);
         return figure;
     }},
    {"table the text flows beside",
     [](QuirewrightDocument &, Paragraph &paragraph, qint64 index) -> ParagraphItem * {
         DataTable *table = TextHolder(&paragraph).attachTable(nullptr, index);
         table->setTextFlow(true);
         return table;
     }},
};

// A paragraph whose text runs on beside and below an item anchored inside it prints the lines below the
// item in the font of the lines above it, and nothing hides them.
TEST_F(PrintedItemTextTest, LinesBesideAndAfterAnItemPrintVisibleInTheirOwnFont)
{
    Paragraph *paragraph = fillFirstPage(1, 0)->paragraphs().constFirst();
    const QStringList before = numberedLines(QStringLiteral("Above the item,"), 4);
    const QStringList after = numberedLines(QStringLiteral("Below the item,"), 8);
    const QString textBefore = before.join(QChar(0x2029)) + QChar(0x2029);
    const TextAttributes font = TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 12), {});
    paragraph->setText(AttributedString(textBefore + after.join(QChar(0x2029)), font));
    int round = 0;
    for (const ItemCase &item : itemCases) {
        SCOPED_TRACE(item.name);
        // Anchored inside the first line below, after the words the check looks for.
        ParagraphItem *made = item.make(*document, *paragraph, textBefore.size() + 40);
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(document->save().ok());

        const QString path = temporaryFolder() + QStringLiteral("/item-text-%1.pdf").arg(++round);
        ASSERT_NE(output().generatePDF(*document, path, false, 1.0, nullptr, &factory), nullptr);
        waitUntilIdle();
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
        const QStringList texts = pageTexts(pdf);
        const int page = int(texts.indexOf(QRegularExpression(QStringLiteral(".*Above the item, line 1.*"),
                                                              QRegularExpression::DotMatchesEverythingOption)));
        ASSERT_GE(page, 0) << texts.join(QLatin1Char('\n')).toStdString();

        constexpr double scale = 3.0;
        const QImage rendered = pdf.render(page, (pdf.pagePointSize(page) * scale).toSize());
        const QString &text = texts.at(page);
        std::optional<double> firstHeight;
        // The lines above the item and the last ones below it, which no item meets.
        for (const QString &wrapped : before + after.mid(5)) {
            // The start of each text line, before it wraps.
            const QString line = wrapped.section(QLatin1Char(' '), 0, 5);
            const qsizetype at = text.indexOf(line);
            ASSERT_GE(at, 0) << "Not printed: " << line.toStdString();
            const QRectF bounds = pdf.getSelectionAtIndex(page, int(at), int(line.size())).boundingRectangle();
            if (!firstHeight)
                firstHeight = bounds.height();
            EXPECT_NEAR(bounds.height(), *firstHeight, 0.5) << "Printed in another size: " << line.toStdString();
            const QRect shown(QRectF(bounds.topLeft() * scale, bounds.size() * scale).toAlignedRect());
            EXPECT_TRUE(showsDarkPixels(rendered, shown)) << "Hidden: " << line.toStdString();
        }
        ASSERT_TRUE(document->objectContext()->deleteObject(made).ok());
    }
}

// The items a user puts in through the Paragraph menu, at the caret of the paragraph's shown text, print
// with the whole text: the lines below them as well, on as many PDF pages as they take.
TEST_F(PrintedItemTextTest, ItemsInsertedFromTheMenusPrintWithEveryLineBelowThem)
{
    Paragraph *paragraph = fillFirstPage(1, 0)->paragraphs().constFirst();
    const QString firstLine = QStringLiteral("First line of the long text.");
    const QString lastLine = QStringLiteral("Last line of the long text.");
    const TextAttributes font = TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 12), {});
    paragraph->setText(AttributedString(firstLine + QString(30, QChar(0x2029)) + lastLine, font));

    // The paragraph as the window shows it, with the caret at the end of its first line.
    TextControllerOptions options;
    options.availableWidth = [] { return 500.0; };
    ParagraphTextController controller(paragraph, options);
    ParagraphTextEdit view(&controller);
    view.resize(500, 800);
    ParagraphViewState state;
    state.setParagraph(paragraph);
    controller.setViewState(&state);
    qw::test::drainMainQueue();
    QTextCursor caret = view.textCursor();
    caret.setPosition(int(firstLine.size()));
    view.setTextCursor(caret);
    InsertionAtSelection(state).insertFigure();
    qw::test::drainMainQueue();
    InsertionAtSelection(state).insertTable();
    qw::test::drainMainQueue();
    ASSERT_EQ(controller.itemHosting().hosts().size(), 2u);
    ASSERT_TRUE(document->save().ok());

    const QString path = temporaryFolder() + QStringLiteral("/menu-items.pdf");
    ASSERT_NE(output().generatePDF(*document, path, false, 1.0, nullptr, &factory), nullptr);
    waitUntilIdle();
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    // Where a line printed: its page and its bounds there.
    const QStringList texts = pageTexts(pdf);
    const auto printedLine = [&](const QString &line) -> std::optional<std::pair<int, QRectF>> {
        for (int page = 0; page < texts.size(); ++page)
            if (const qsizetype at = texts.at(page).indexOf(line); at >= 0)
                return std::pair(page, pdf.getSelectionAtIndex(page, int(at), int(line.size())).boundingRectangle());
        return std::nullopt;
    };
    const auto first = printedLine(firstLine);
    const auto last = printedLine(lastLine);
    ASSERT_TRUE(first && last) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_NEAR(first->second.height(), last->second.height(), 0.5) << "The line of the items printed in another size.";
    ASSERT_EQ(first->first, last->first) << "Thirty empty lines and the items fit on one PDF page.";

    // The items print in the band below the first line: something is drawn there.
    const int page = first->first;
    const QImage rendered = pdf.render(page, pdf.pagePointSize(page).toSize());
    const QRect band = QRectF(QPointF(0, first->second.bottom() + 2), QPointF(rendered.width(), last->second.top() - 2))
                           .toAlignedRect()
                           .intersected(rendered.rect());
    // The rendered page is transparent where nothing is drawn.
    int drawn = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x) {
            const QRgb pixel = rendered.pixel(x, y);
            drawn += qAlpha(pixel) > 128 && qGray(pixel) < 200 ? 1 : 0;
        }
    EXPECT_GT(drawn, 500) << "Nothing printed between the first line and the last: the items are missing.";
}

// A table of `columns` columns and `rows` rows whose header and cell texts are `header` and `cell` with
// their column's (and row's) number, attached to the paragraph's text at `index`.
DataTable *tableAt(QuirewrightDocument &document, Paragraph &paragraph, qint64 index, int columns, int rows,
                   const QString &header, const QString &cell)
{
    ObjectContext &context = *document.objectContext();
    auto *table = context.insert<DataTable>(EntityName::dataTable);
    for (int column = 1; column <= columns; ++column) {
        auto *headerCell = context.insert<TableHeaderCell>(EntityName::tableHeaderCell);
        headerCell->setText(header.arg(column));
        headerCell->setTable(table);
    }
    for (int row = 1; row <= rows; ++row) {
        auto *tableRow = context.insert<DataTableRow>(EntityName::dataTableRow);
        tableRow->setTable(table);
        for (int column = 1; column <= columns; ++column) {
            auto *tableCell = context.insert<TableCell>(EntityName::tableCell);
            tableCell->setText(cell.arg(row).arg(column));
            tableCell->setTableRow(tableRow);
        }
    }
    table->setTextFlow(false);
    return TextHolder(&paragraph).attachTable(table, index);
}

QRect frameOnPage(const QWidget &widget, const QWidget &page)
{
    return QRect(widget.mapTo(&page, QPoint()), widget.size());
}

struct PrintedTableCase
{
    const char *name;
    QString header;
    QString cell;
    bool widerThanTheText;
    // The text flows beside the table, which stands at the right edge.
    bool besideTheText = false;
};

// A 10-column table prints every column at the width its columns take, or scaled down to the text's width
// when it is wider, never past the text's right edge; the figure anchored after it prints below it.
TEST_F(PrintedItemTextTest, ATablePrintsAsWideAsItsColumnsWithinTheTextAndTheItemsAfterItBelowIt)
{
    const PrintedTableCase cases[] = {
        {"narrower than the text", QStringLiteral("H%1"), QStringLiteral("%1.%2"), false},
        {"wider than the text", QStringLiteral("Heading number %1"), QStringLiteral("row %1 column %2 value"), true},
        {"at the right edge beside the text", QStringLiteral("Heading number %1"),
         QStringLiteral("row %1 column %2 value"), true, true},
    };
    constexpr int pageWidth = 800;
    Paragraph *paragraph = fillFirstPage(1, 0)->paragraphs().constFirst();
    const QString text = QStringLiteral("Cells exchange water and salts through their membranes.");
    paragraph->setText(AttributedString(text, TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 12), {})));
    for (const PrintedTableCase &tableCase : cases) {
        SCOPED_TRACE(tableCase.name);
        // Both anchored at the end of the text, the table first: the figure stands below it.
        DataTable *table = tableAt(*document, *paragraph, text.size(), 10, 5, tableCase.header, tableCase.cell);
        table->setTextFlow(tableCase.besideTheText);
        table->setLeftAligned(!tableCase.besideTheText);
        Figure *figure = figureAt(*document, *paragraph, text.size() + 1);
        figure->setTextFlow(false);

        const PrintedViewContext context = printedContext(document, pageWidth, true);
        PrintedPageView page(firstPage(), context);
        settlePrintedPage(page, pageWidth);

        auto *tableView = page.findChild<TableItemView *>();
        auto *figureView = page.findChild<FigureView *>();
        ASSERT_TRUE(tableView && figureView);
        const PrintedTableGrid *grid = tableView->printedGrid();
        ASSERT_NE(grid, nullptr);
        const PrintedParagraph &paragraph = *page.paragraphsView()->paragraphs().front();
        const QRect textFrame = paragraph.printedText()->textColumn().translated(
            page.paragraphsView()->mapTo(&page, paragraph.printedTextOrigin()));
        const QRect gridFrame = frameOnPage(*grid, page);
        const QSize whole = grid->wholeSize();
        if (tableCase.widerThanTheText) {
            EXPECT_GT(whole.width(), textFrame.width()) << "The fixture's table must be wider than the text.";
            EXPECT_LT(grid->scale(), 1.0);
            EXPECT_GE(gridFrame.right(), textFrame.right() - 40) << "Scaled down to the text's width, not below it.";
        } else {
            EXPECT_LT(whole.width(), textFrame.width() - 100) << "The fixture's table must fit the text.";
            EXPECT_EQ(grid->size(), whole) << "A table that fits prints at the width of its columns.";
        }
        EXPECT_NEAR(grid->height(), whole.height() * grid->scale(), 1.0);
        EXPECT_LE(gridFrame.right(), textFrame.right()) << "The table runs past the text's right edge.";
        const QRect figureFrame = frameOnPage(*figureView, page);
        EXPECT_FALSE(figureFrame.intersects(frameOnPage(*tableView, page)))
            << "The figure overlaps the table: the table ends at " << gridFrame.bottom() << ", the figure starts at "
            << figureFrame.top();
        EXPECT_GT(figureFrame.top(), gridFrame.bottom());

        ObjectContext &objects = *document->objectContext();
        ASSERT_TRUE(objects.deleteObject(table).ok());
        ASSERT_TRUE(objects.deleteObject(figure).ok());
    }
}

// A table wider and taller than a printed page prints scaled down to the page's text width and continues
// on the next pages: every row prints, and no header runs past the page's right margin.
TEST_F(PrintedItemTextTest, ATableWiderAndTallerThanAPagePrintsEveryRowWithinTheMargins)
{
    Paragraph *paragraph = fillFirstPage(1, 0)->paragraphs().constFirst();
    paragraph->setText(AttributedString(QStringLiteral("Measurements of the whole term.")));
    constexpr int rows = 120;
    tableAt(*document, *paragraph, paragraph->text()->string().size(), 10, rows, QStringLiteral("Measured quantity %1"),
            QStringLiteral("R%1C%2"));
    ASSERT_TRUE(document->save().ok());

    const QString path = temporaryFolder() + QStringLiteral("/tall-table.pdf");
    const DocumentPdfOutput::Settings settings = shortSettings();
    ASSERT_NE(output(settings).generatePDF(*document, path, false, 1.0, nullptr, &factory), nullptr);
    waitUntilIdle();
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    const QStringList texts = pageTexts(pdf);
    // Qt's PDF reader reads a continued table's page a character a line: the rows are read without spaces.
    const QRegularExpression spaces(QStringLiteral("\\s+"));
    const QString all = texts.join(QString()).remove(spaces);
    int tablePages = 0;
    for (const QString &text : texts)
        tablePages += QString(text).remove(spaces).contains(QRegularExpression(QStringLiteral("R\\d+C1"))) ? 1 : 0;
    EXPECT_GE(tablePages, 2) << "The table is taller than a page.";
    for (int row = 1; row <= rows; ++row)
        EXPECT_EQ(all.count(QStringLiteral("R%1C10").arg(row)), 1) << "Row " << row << " did not print once.";

    const qsizetype headerPage = texts.indexOf(QRegularExpression(QStringLiteral(".*Measured quantity 10.*"),
                                                                  QRegularExpression::DotMatchesEverythingOption));
    ASSERT_GE(headerPage, 0);
    const QString &text = texts.at(headerPage);
    const QString last = QStringLiteral("Measured quantity 10");
    const QRectF lastHeader = pdf.getSelectionAtIndex(int(headerPage), int(text.indexOf(last)), int(last.size()))
                                  .boundingRectangle();
    const double pageWidth = pdf.pagePointSize(int(headerPage)).width();
    const QMarginsF margins = settings.pageSetup.pageLayout().margins(QPageLayout::Point);
    EXPECT_LE(lastHeader.right(), pageWidth - margins.right()) << "The table runs past the right margin.";
}

// A file reference stands in its text on a cell as large as its icon and legend, as the window lays it
// out: the text after it starts right of the legend on the same line, and nothing prints over the legend.
TEST_F(PrintedItemTextTest, AFileReferencePrintsItsLegendClearOfTheTextAroundIt)
{
    Paragraph *paragraph = fillFirstPage(1, 0)->paragraphs().constFirst();
    const QString text = QStringLiteral("Cells exchange water and salts through their membranes.");
    paragraph->setText(AttributedString(text, TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 12), {})));
    FileReference *reference = TextHolder(paragraph).attachFileReference(nullptr, text.indexOf(QStringLiteral("salts")));
    ASSERT_NE(reference, nullptr);
    const QString legend = QStringLiteral("Week five reading");
    reference->setLegend(legend);
    ASSERT_TRUE(document->save().ok());

    const QString path = temporaryFolder() + QStringLiteral("/file-reference.pdf");
    ASSERT_NE(output().generatePDF(*document, path, false, 1.0, nullptr, &factory), nullptr);
    waitUntilIdle();
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    const QStringList texts = pageTexts(pdf);
    const int page = int(texts.indexOf(QRegularExpression(QStringLiteral(".*Cells exchange.*"),
                                                          QRegularExpression::DotMatchesEverythingOption)));
    ASSERT_GE(page, 0) << texts.join(QLatin1Char('\n')).toStdString();
    const QString &printed = texts.at(page);
    // A legend printed over the words is read mixed into them.
    const auto bounds = [&](const QString &words) -> std::optional<QRectF> {
        const qsizetype at = printed.indexOf(words);
        if (at < 0)
            return std::nullopt;
        return pdf.getSelectionAtIndex(page, int(at), int(words.size())).boundingRectangle();
    };
    const std::optional<QRectF> before = bounds(QStringLiteral("Cells exchange water and"));
    const std::optional<QRectF> after = bounds(QStringLiteral("salts through their membranes."));
    const std::optional<QRectF> printedLegend = bounds(legend);
    ASSERT_TRUE(before && after && printedLegend) << "The legend and the text are mixed: " << printed.toStdString();
    EXPECT_FALSE(printedLegend->intersects(*before));
    EXPECT_FALSE(printedLegend->intersects(*after));
    EXPECT_NEAR(after->bottom(), before->bottom(), 0.5) << "The text after the reference moved to another line.";
    EXPECT_GT(after->left(), printedLegend->right()) << "The text after the reference starts under its legend.";
}

// The grey words an empty legend shows on the screen ("Info", "Figure Legend", ...) are no content: the
// printout keeps the legend's label and room but not those words.
TEST_F(PrintedItemTextTest, EmptyLegendsPrintNoPlaceholder)
{
    Paragraph *paragraph = fillFirstPage(1, 0)->paragraphs().constFirst();
    const QString text = QStringLiteral("Cells exchange water and salts through their membranes.");
    paragraph->setText(AttributedString(text, TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 12), {})));
    const TextHolder holder(paragraph);
    ASSERT_NE(holder.attachFileReference(nullptr, text.indexOf(QStringLiteral("salts"))), nullptr);
    Figure *figure = holder.attachFigure(nullptr, text.indexOf(QStringLiteral("water")));
    DataTable *table = holder.attachTable(nullptr, text.indexOf(QStringLiteral("membranes")));
    ASSERT_TRUE(figure && table);
    figure->setShowLegend(true);
    table->setShowLegend(true);
    ASSERT_TRUE(document->save().ok());

    const QString path = temporaryFolder() + QStringLiteral("/empty-legends.pdf");
    ASSERT_NE(output().generatePDF(*document, path, false, 1.0, nullptr, &factory), nullptr);
    waitUntilIdle();
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    const QString printed = pageTexts(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(printed.contains(QStringLiteral("Cells exchange"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Figure 1:"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Table 1:"))) << printed.toStdString();
    for (const QString &placeholder : {QStringLiteral("Info"), QStringLiteral("Figure Legend"), QStringLiteral("Table Legend")})
        EXPECT_FALSE(printed.contains(placeholder)) << placeholder.toStdString() << " printed: " << printed.toStdString();
}

// The lines of a laid-out text, in the coordinates of `page`.
QList<QRectF> linesOnPage(const ParagraphTextDocument &document, const QRect &column, const PrintedParagraph &paragraph,
                          const PrintedPageView &page)
{
    QList<QRectF> lines;
    const QPointF origin = QPointF(page.paragraphsView()->mapTo(&page, paragraph.printedTextOrigin() + column.topLeft()));
    for (const ExclusionTextLayout::LineFragment &line : document.exclusionLayout()->lineFragments(QRectF()))
        lines.append(line.rect.translated(origin));
    return lines;
}

// A page that would end beside a side note ends where it cuts neither a line of the paragraph's text nor
// one of the note beside it, whose lines are of another size.
TEST_F(PrintedItemTextTest, APageEndsBelowNoLineOfATextOrOfItsSideNote)
{
    Paragraph *paragraph = fillFirstPage(1, 0)->paragraphs().constFirst();
    const auto linesOf = [](const QString &what, int count, double size) {
        QStringList lines;
        for (int line = 1; line <= count; ++line)
            lines.append(QStringLiteral("%1 line %2").arg(what).arg(line));
        return AttributedString(lines.join(QChar(0x2029)),
                                TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), size), {}));
    };
    paragraph->setText(linesOf(QStringLiteral("Text"), 60, 12));
    createNoteForParagraph(paragraph)->setText(linesOf(QStringLiteral("Note"), 8, 9));

    const PrintedViewContext context = printedContext(document, 800, true);
    PrintedPageView page(firstPage(), context);
    settlePrintedPage(page, 800);
    ASSERT_FALSE(page.paragraphsView()->paragraphs().empty());
    const PrintedParagraph &printedParagraph = *page.paragraphsView()->paragraphs().front();
    const PrintedParagraphText *text = printedParagraph.printedText();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->noteDocument(), nullptr);
    const QList<QRectF> textLines = linesOnPage(text->textDocument(), text->textColumn(), printedParagraph, page);
    const QList<QRectF> noteLines = linesOnPage(*text->noteDocument(), *text->noteColumn(), printedParagraph, page);
    ASSERT_GE(noteLines.size(), 8);

    // Every page bottom a print could propose beside the note.
    const auto lineAt = [&page](double y) { return page.lineRectAt(y); };
    for (int proposed = int(noteLines.first().top()) + 1; proposed < int(noteLines.last().bottom()); proposed += 2) {
        const double bottom =
            adjustedPageBottom(proposed - 600, proposed, PdfPageWriter::heightAdjustLimit, {}, lineAt);
        for (const QRectF &line : textLines + noteLines)
            EXPECT_FALSE(line.top() < bottom - 0.01 && bottom + 0.01 < line.bottom())
                << "Proposed " << proposed << ", the page ends at " << bottom << " inside the line from "
                << line.top() << " to " << line.bottom();
    }
}

} // namespace
