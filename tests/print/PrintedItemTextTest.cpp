#include "PrintTestSupport.h"

#include "items/TextHolder.h"
#include "media/MediaViews.h"
#include "model/DataTable.h"
#include "model/DocumentResources.h"
#include "model/Figure.h"
#include "print/PrintedViewFactory.h"
#include "structure/PrintedPageView.h"
#include "tables/TableViews.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextEdit.h"
#include "window/ParagraphViewState.h"

#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>

#include <functional>

using namespace qw;
using printtest::PrintTest;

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

Figure *figureAt(QuirewrightDocument &document, Paragraph &paragraph, qint64 index)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(document.resources()->resourcesFolderPath() + QStringLiteral("/photo.png"));
    Figure *figure = TextHolder(&paragraph).attachFigure(nullptr, index);
    figure->setValue(QStringLiteral("imageFileName"), QStringLiteral("photo.png"));
    figure->setPixelSize(120, 80);
    figure->setSize(QSizeF(120, 80));
    return figure;
}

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
    state.insertFigureAtSelection();
    qw::test::drainMainQueue();
    state.insertTableAtSelection();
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

} // namespace
