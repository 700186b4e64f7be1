// The clipboard readers on the largest inputs they accept: an RTF table and an HTML table for table cells,
// and flat HTML tables, deeply nested HTML, RTF and plain text for paragraph text (pasted and laid out). Each
// reports what it parsed; the time of each must grow with the input's size alone.

#include "tables/HtmlTableReader.h"
#include "platform/text/RtfReader.h"
#include "tables/TableClipboardReader.h"
#include "text/ExclusionTextLayout.h"
#include "text/ParagraphTextDocument.h"
#include "text/PastedText.h"

#include <QApplication>
#include <QMimeData>
#include <QTextCursor>

#include <benchmark/benchmark.h>

namespace {

using namespace qw;

constexpr qsizetype tableByteLimit = TableClipboardReader::Limits().maximumBytes;

// An RTF table of `columns` cells a row, rows added while the whole stays within `bytes`.
QByteArray rtfTable(qsizetype bytes, int columns)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    QByteArray row = "\\trowd\\intbl ";
    for (int column = 0; column < columns; ++column)
        row += "c" + QByteArray::number(column) + "\\cell ";
    row += "\\row\n";
    while (rtf.size() + row.size() + 1 <= bytes)
        rtf += row;
    return rtf + "}";
}

// A flat HTML table of `columns` cells a row within `bytes` characters.
QString htmlTable(qsizetype bytes, int columns)
{
    QString html = QStringLiteral("<table>");
    QString row = QStringLiteral("<tr>");
    for (int column = 0; column < columns; ++column)
        row += QStringLiteral("<td>c%1</td>").arg(column);
    row += QStringLiteral("</tr>\n");
    while (html.size() + row.size() + 8 <= bytes)
        html += row;
    return html + QStringLiteral("</table>");
}

void BM_RtfReader(benchmark::State &state)
{
    const QByteArray rtf = rtfTable(tableByteLimit, 200);
    qsizetype cells = 0;
    for (auto _ : state) {
        const RtfReader::Document document = RtfReader::read(rtf);
        cells = 0;
        for (const QStringList &row : document.table)
            cells += row.size();
        benchmark::DoNotOptimize(document.plainText.size());
    }
    state.counters["bytes"] = double(rtf.size());
    state.counters["cells"] = double(cells);
}
BENCHMARK(BM_RtfReader)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HtmlTableReader(benchmark::State &state)
{
    const QString html = htmlTable(tableByteLimit, 200);
    qsizetype cells = 0;
    for (auto _ : state) {
        const HtmlTableReader::Table table = HtmlTableReader::readTable(html);
        cells = 0;
        for (const QStringList &row : table.rows)
            cells += row.size();
    }
    state.counters["characters"] = double(html.size());
    state.counters["cells"] = double(cells);
}
BENCHMARK(BM_HtmlTableReader)->Unit(benchmark::kMillisecond)->Iterations(1);

// A web page whose table has one row more than a paste into cells takes: the clipboard is refused as a
// whole, without its text going into a cell.
void BM_RefuseHtmlTableOverTheRowLimit(benchmark::State &state)
{
    const qsizetype rows = TableClipboardReader::Limits().maximumRows + 1;
    QMimeData data;
    data.setHtml(QStringLiteral("<html><body><h1>Results</h1><table>")
                 + QStringLiteral("<tr><td>name</td><td>12.5</td><td>note</td></tr>\n").repeated(rows)
                 + QStringLiteral("</table></body></html>"));
    bool refused = false;
    for (auto _ : state) {
        const TableClipboardReader::Grid grid = TableClipboardReader::read(data);
        refused = grid.tooLarge && grid.rows.isEmpty();
    }
    if (!refused)
        state.SkipWithError("The table over the limit was not refused.");
    state.counters["rows"] = double(rows);
    state.counters["characters"] = double(data.html().size());
}
BENCHMARK(BM_RefuseHtmlTableOverTheRowLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

// Ampersands that start no entity: each once looked to the end of the text for a ';'.
void BM_HtmlPlainTextOfAmpersands(benchmark::State &state)
{
    const QString html(tableByteLimit, u'&');
    qsizetype characters = 0;
    for (auto _ : state)
        characters = HtmlTableReader::plainText(html).size();
    state.counters["characters"] = double(characters);
}
BENCHMARK(BM_HtmlPlainTextOfAmpersands)->Unit(benchmark::kMillisecond)->Iterations(1);

// Pastes the data into an empty paragraph text 400 points wide and lays it out.
void pasteIntoText(benchmark::State &state, const QMimeData &data, qsizetype inputSize)
{
    int paragraphs = 0;
    int characters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<ParagraphTextDocument>();
        document->setPageSize(QSizeF(400, -1));
        QTextCursor cursor(document.get());
        state.ResumeTiming();
        if (!PastedText::insert(data, cursor, 1.0))
            state.SkipWithError("The paste was refused.");
        benchmark::DoNotOptimize(document->exclusionLayout()->documentSize());
        paragraphs = document->blockCount();
        characters = document->characterCount();
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    state.counters["input"] = double(inputSize);
    state.counters["paragraphs"] = double(paragraphs);
    state.counters["characters"] = double(characters);
}

// As many cells as are taken as rich text, and a table of the full length, which goes as its plain text.
void BM_PasteFlatHtmlTableIntoText(benchmark::State &state)
{
    const int columns = 10;
    const QString row = QStringLiteral("<tr>") + QStringLiteral("<td>cell</td>").repeated(columns) + QStringLiteral("</tr>");
    const int rows = int(state.range(0)) ? PastedText::maximumHtmlParagraphs / columns
                                          : int(PastedText::maximumHtmlLength / row.size()) - 1;
    const QString html = QStringLiteral("<table>") + row.repeated(rows) + QStringLiteral("</table>");
    const QString text = (QStringLiteral("cell\t").repeated(columns - 1) + QStringLiteral("cell\n")).repeated(rows);
    QMimeData data;
    data.setHtml(html);
    data.setText(text);
    pasteIntoText(state, data, html.size());
}
BENCHMARK(BM_PasteFlatHtmlTableIntoText)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// A document selection whose table fills the length taken as rich text: a paragraph before it makes it rich
// text, each row one paragraph of tab-separated cells.
void BM_PasteDocumentTableIntoText(benchmark::State &state)
{
    const int columns = 10;
    const QString row = QStringLiteral("<tr>") + QStringLiteral("<td>cell</td>").repeated(columns) + QStringLiteral("</tr>");
    const QString before = QStringLiteral("<p>Before the table.</p><table>");
    const int rows = int((PastedText::maximumHtmlLength - before.size()) / row.size()) - 1;
    const QString html = before + row.repeated(rows) + QStringLiteral("</table>");
    QMimeData data;
    data.setHtml(html);
    data.setText(QStringLiteral("Before the table.\n")
                 + (QStringLiteral("cell\t").repeated(columns - 1) + QStringLiteral("cell\n")).repeated(rows));
    pasteIntoText(state, data, html.size());
}
BENCHMARK(BM_PasteDocumentTableIntoText)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PasteDeepHtmlIntoText(benchmark::State &state)
{
    QMimeData data;
    const QString html = QStringLiteral("<div>").repeated(200000) + QStringLiteral("deep");
    data.setHtml(html);
    data.setText(QStringLiteral("deep"));
    pasteIntoText(state, data, html.size());
}
BENCHMARK(BM_PasteDeepHtmlIntoText)->Unit(benchmark::kMillisecond)->Iterations(1);

// As deep as accepted, over the whole length allowed, in inline elements (blocks would pass the limit of
// paragraphs): what Qt's parser is left with at worst.
void BM_PasteHtmlAtTheDepthLimitIntoText(benchmark::State &state)
{
    const QString nest = QStringLiteral("<span>").repeated(PastedText::maximumHtmlDepth - 1) + QStringLiteral("x")
                         + QStringLiteral("</span>").repeated(PastedText::maximumHtmlDepth - 1);
    const QString html = nest.repeated(int(PastedText::maximumHtmlLength / nest.size()));
    QMimeData data;
    data.setHtml(html);
    pasteIntoText(state, data, html.size());
}
BENCHMARK(BM_PasteHtmlAtTheDepthLimitIntoText)->Unit(benchmark::kMillisecond)->Iterations(1);

// RTF alone, in formatted runs: as many paragraphs as are taken as rich text, or (argument 0) one paragraph
// of the whole length allowed.
void BM_PasteRtfIntoText(benchmark::State &state)
{
    const QByteArray header = "{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}{\\colortbl;\\red200\\green0\\blue0;}\\f0 ";
    QByteArray piece = "Lorem {\\b ipsum} {\\i dolor} {\\cf1 sit} amet, consectetur adipiscing elit.";
    piece += state.range(0) ? "\\par\n" : " ";
    const qsizetype pieces = state.range(0) ? PastedText::maximumHtmlParagraphs
                                            : (PastedText::maximumHtmlLength - header.size() - 1) / piece.size();
    const QByteArray rtf = header + piece.repeated(pieces) + "}";
    QMimeData data;
    data.setData(QStringLiteral("text/rtf"), rtf);
    pasteIntoText(state, data, rtf.size());
}
BENCHMARK(BM_PasteRtfIntoText)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// Lines of a paragraph each, or (argument 0) one paragraph of the whole length.
void BM_PastePlainTextIntoText(benchmark::State &state)
{
    QString text;
    QString line = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod.\n");
    if (state.range(0) == 0)
        line.back() = u' ';
    text.reserve(PastedText::maximumTextLength);
    while (text.size() + line.size() <= PastedText::maximumTextLength)
        text += line;
    QMimeData data;
    data.setText(text);
    pasteIntoText(state, data, text.size());
}
BENCHMARK(BM_PastePlainTextIntoText)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
