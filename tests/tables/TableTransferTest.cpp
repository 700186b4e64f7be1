/*
 * Checks how table contents leave the program as clipboard data or exported files, and how
 * clipboard data from this and other programs becomes a grid of texts again. The fixture tests
 * copy, cut or export a small table and mostly read the result back, which ties writers and
 * readers together. The reader tests need no table: they feed hand-made data to the clipboard,
 * HTML and RTF readers. There the form that is read depends on which formats are present and
 * whether they can be read, while limits on rows, columns and bytes turn oversized input into a
 * refusal.
 */
#include "TablesFixture.h"

#include "items/ItemPasteboard.h"
#include "support/ClipboardSamples.h"
#include "support/FileSizeLimit.h"
#include "tables/HtmlTableReader.h"
#include "platform/text/RtfReader.h"
#include "tables/TableClipboardReader.h"
#include "tables/TableExport.h"
#include "tables/TableTransfer.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>
#include <functional>

namespace qw::test {
namespace {

using Grid = QList<QStringList>;

class TableTransferTest : public TablesFixture
{
protected:
    void SetUp() override
    {
        TablesFixture::SetUp();
        // The nine values all differ, so a text in a result identifies the one cell it came from.
        show({"A", "B", "C"}, {{"p", "x", "q"}, {"y", "z", "w"}, {"r", "s", "t"}});
    }

    // Runs the export steps in turn: the selection is resolved into lines using the view state,
    // the lines into texts, the texts into one string. Nothing is kept between calls, so a later
    // change of sorting shows in the next call.
    QString selectedText() { return TableTransfer::tabSeparatedText(TableTransfer::texts(TableTransfer::selectedLines(*selection, *state))); }

    // What a paste reads from data that went through the system clipboard.
    static TableClipboardReader::Grid throughClipboard(std::unique_ptr<QMimeData> data)
    {
        // The clipboard takes ownership of the data, hence release(). The object returned by
        // mimeData() stays the clipboard's and is read at once, before the clipboard can change.
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setMimeData(data.release());
        return TableClipboardReader::read(*clipboard->mimeData());
    }

    // A copy of `data` with only the given formats.
    static std::unique_ptr<QMimeData> onlyFormats(const QMimeData &data, const QStringList &formats)
    {
        // Copies the raw bytes of each format. Leaving the others out forces the reader to use a
        // particular form, which it might otherwise pass over for a richer one.
        auto kept = std::make_unique<QMimeData>();
        for (const QString &format : formats)
            kept->setData(format, data.data(format));
        return kept;
    }
};

TEST_F(TableTransferTest, SelectionsExportAsLinesInDisplayOrder)
{
    // The cells are given out of order, yet come out by row and column. The unselected x leaves no
    // gap between p and q, and row 1, with no selected cell, adds no line.
    selection->setCells({cellAt(2, 1), cellAt(0, 0), cellAt(0, 2)});
    EXPECT_EQ(selectedText(), QStringLiteral("p\tq\ns"));

    selection->setColumnIndexes({1});
    EXPECT_EQ(selectedText(), QStringLiteral("x\nz\ns")) << "columns win over cells";

    // Columns and cells have to be emptied first, since selected columns would win over the rows
    // set next.
    selection->setColumnIndexes({});
    selection->setCells({});
    selection->setRows({rowAt(2), rowAt(0)});
    EXPECT_EQ(selectedText(), QStringLiteral("p\tx\tq\nr\ts\tt"));

    // Descending by the first column, the table shows y, r, p. The same two rows stay selected, so
    // their lines now swap places.
    state->setSortDirection(SortDirection::descending);
    state->setSortedColumnIndex(0);
    EXPECT_EQ(selectedText(), QStringLiteral("r\ts\tt\np\tx\tq"));
}

TEST_F(TableTransferTest, EveryFormatReadsBackThroughTheClipboard)
{
    // These values hold what the formats use as structure: a line break, a TAB, and markup with an
    // entity. The text &amp; has to come back as these five characters, so the HTML must escape
    // its ampersand.
    cellAt(0, 0)->setText(QStringLiteral("two\nlines"));
    cellAt(0, 1)->setText(QStringLiteral("tab\there <b>&amp;</b>"));
    selection->setRows({rowAt(0), rowAt(1)});
    const Grid expected = {{"two\nlines", "tab\there <b>&amp;</b>", "q"}, {"y", "z", "w"}};
    const std::unique_ptr<QMimeData> copied = editor->copySelection();
    ASSERT_TRUE(copied);

    EXPECT_EQ(throughClipboard(onlyFormats(*copied, copied->formats())).rows, expected);
    EXPECT_EQ(throughClipboard(onlyFormats(*copied, {TableTransfer::rtfMimeType})).rows, expected);
    const Grid fromHtml = throughClipboard(onlyFormats(*copied, {TableTransfer::htmlMimeType})).rows;
    EXPECT_EQ(fromHtml, Grid({{"two\nlines", "tab here <b>&amp;</b>", "q"}, {"y", "z", "w"}}))
        << "HTML shows a TAB as a blank";
    // Here a line break or TAB inside a value would start a new row or column, so both become
    // blanks and the grid keeps two rows of three columns.
    EXPECT_EQ(throughClipboard(onlyFormats(*copied, {TableTransfer::tabSeparatedMimeType})).rows,
              Grid({{"two lines", "tab here <b>&amp;</b>", "q"}, {"y", "z", "w"}}))
        << "tab-separated text keeps every value in its column";
}

TEST_F(TableTransferTest, CopyWithNothingSelectedLeavesTheClipboardAloneButTheEditMenuCopiesTheTable)
{
    // With nothing selected both calls return null, and the cut leaves no undo step behind.
    EXPECT_EQ(editor->copySelection(), nullptr);
    EXPECT_EQ(editor->cutSelection(), nullptr);
    EXPECT_FALSE(undoManager.canUndo());

    // Unlike a copied selection, the whole table carries its column titles as the first row. The
    // same data can also be read as an item.
    const std::unique_ptr<QMimeData> whole = editor->copyForEditMenu();
    EXPECT_TRUE(ItemPasteboard::canRead(*whole));
    EXPECT_EQ(TableClipboardReader::read(*whole).rows, Grid({{"A", "B", "C"}, {"p", "x", "q"}, {"y", "z", "w"}, {"r", "s", "t"}}));
}

TEST_F(TableTransferTest, ExportWritesTheWholeTableAsTextOrRtfByTheFileName)
{
    // The upper-case ending checks that the format is chosen without regard to case; the file is
    // read back as RTF below.
    const QString textPath = folder.filePath(QStringLiteral("table.tsv"));
    const QString rtfPath = folder.filePath(QStringLiteral("table.RTF"));
    for (const QString &path : {textPath, rtfPath})
        ASSERT_TRUE(TableExport::write(table, editor->documentDefaults(), path, TableExport::formatForPath(path)).ok());
    QFile text(textPath);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // The titles come first, and every line ends with a line feed, including the last.
    EXPECT_EQ(text.readAll(), QByteArray("A\tB\tC\np\tx\tq\ny\tz\tw\nr\ts\tt\n"));
    QFile rtf(rtfPath);
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const RtfReader::Document read = RtfReader::read(rtf.readAll());
    EXPECT_EQ(read.table, Grid({{"A", "B", "C"}, {"p", "x", "q"}, {"y", "z", "w"}, {"r", "s", "t"}}));

    // The folder does not exist, so the write has to report a failure through its status.
    const Status failed = TableExport::write(table, editor->documentDefaults(), folder.filePath(QStringLiteral("missing/t.tsv")),
                                             TableExport::Format::text);
    EXPECT_FALSE(failed.ok());
}

// A disk with room for all but the last byte: the export fails with the system's reason and the file that
// was there stays as it was, instead of being replaced by a cut one.
TEST_F(TableTransferTest, AnExportTheDiskCutsShortFailsWithItsReasonAndKeepsTheFormerFile)
{
    for (const TableExport::Format format : {TableExport::Format::text, TableExport::Format::richText}) {
        const QString path = folder.filePath(format == TableExport::Format::text ? QStringLiteral("t.tsv") : QStringLiteral("t.rtf"));
        // A first export without a limit gives the full size to cut short. As text that is four
        // lines of six bytes, 24 in all, so the limit below is 23.
        ASSERT_TRUE(TableExport::write(table, editor->documentDefaults(), path, format).ok());
        const qint64 wholeSize = QFileInfo(path).size();
        {
            // Replaces the whole export with known bytes. The block closes the file, and so
            // flushes it, before the limited export begins.
            QFile former(path);
            ASSERT_TRUE(former.open(QIODevice::WriteOnly));
            former.write("former");
        }
        // Declared outside the block so that it outlives the limit, which ends before the checks
        // open any files.
        Status written;
        {
            const FileSizeLimit limit(rlim_t(wholeSize - 1));
            written = TableExport::write(table, editor->documentDefaults(), path, format);
        }
        ASSERT_FALSE(written.ok()) << "A cut file was taken for a whole one.";
        // EFBIG is the system's error for a file grown past the permitted size; the message is its
        // text in the local encoding plus a full stop.
        EXPECT_EQ(written.error().localizedDescription, QString::fromLocal8Bit(std::strerror(EFBIG)) + u'.');
        QFile former(path);
        ASSERT_TRUE(former.open(QIODevice::ReadOnly));
        EXPECT_EQ(former.readAll(), QByteArray("former"));
    }
}

TEST(TableClipboardReaderTest, ReadsLibreOfficeCalcHtml)
{
    QFile fixture(QStringLiteral(QW_TABLES_TEST_DATA "/calc-clipboard.html"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QMimeData data;
    data.setHtml(QString::fromUtf8(fixture.readAll()));
    // Offered beside the HTML to show that the HTML is preferred when both are present.
    data.setText(QStringLiteral("plain text that must not win"));
    // Each row has three texts: empty cells are kept as empty strings, so 3.50 stays in the third
    // column. Numbers remain text and keep their trailing zero.
    EXPECT_EQ(TableClipboardReader::read(data).rows,
              Grid({{"Word", "Meaning", "Count"},
                    {"caf\u00E9 & bar", "a place\nto meet", "12"},
                    {"Stra\u00DFe", "street (both columns)", ""},
                    {"", "spaced out", "3.50"}}));
}

TEST(TableClipboardReaderTest, TextLinesEndAtEveryKindOfLineBreakAndAFinalOneAddsNoRow)
{
    struct Case
    {
        QString text;
        Grid expected;
    };
    // CR LF counts as one break. An empty line in the middle is a row with one empty cell, while
    // empty text gives no row at all. A lone TAB separates two empty cells.
    for (const Case &text : {Case{"a\tb\n", {{"a", "b"}}}, Case{"a\r\nb\r\n", {{"a"}, {"b"}}}, Case{"a\rb", {{"a"}, {"b"}}},
                             Case{"a\n\nb", {{"a"}, {""}, {"b"}}}, Case{"", {}}, Case{"\t", {{"", ""}}}}) {
        EXPECT_EQ(TableClipboardReader::readTabSeparated(text.text).rows, text.expected) << text.text.toStdString();
    }
}

TEST(TableClipboardReaderTest, RichTextWithoutATablePastesIntoOneCellAndUnreadableRtfFallsBack)
{
    QMimeData prose;
    // The first \par becomes a line break and the final one adds nothing; \'e9 decodes to é, and
    // the font name stays out of the text.
    prose.setData(TableTransfer::rtfMimeType, "{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0 Hello\\par world\\'e9\\par}");
    // Read as tab-separated text this would give two columns, so a single cell proves that the RTF
    // was used.
    prose.setText(QStringLiteral("ignored\tgrid"));
    EXPECT_EQ(TableClipboardReader::read(prose).rows, Grid({{"Hello\nworld\u00E9"}}));

    QMimeData broken;
    // Without the RTF opening the data cannot be read as such, and the reader goes on to the
    // tab-separated form.
    broken.setData(TableTransfer::rtfMimeType, "not rtf at all");
    broken.setData(TableTransfer::tabSeparatedMimeType, "1\t2\n");
    EXPECT_EQ(TableClipboardReader::read(broken).rows, Grid({{"1", "2"}}));
}

TEST(TableClipboardReaderTest, PlainTextInAnyCharsetIsRead)
{
    for (const auto &[type, bytes] : plainTextInCharsets) {
        // Each sample gets its own data object, so its type is the only one the reader can find.
        QMimeData data;
        data.setData(type, bytes);
        EXPECT_EQ(TableClipboardReader::read(data).rows, Grid({{"caf\u00E9", "bar"}})) << type.toStdString();
    }
}

TEST(TableClipboardReaderTest, HostileDataIsBoundedAndNeverCrashes)
{
    TableClipboardReader::Limits limits;
    limits.maximumRows = 50;
    limits.maximumColumns = 10;
    // Sixty line breaks and a final x make 61 rows against 50; twenty TABs make 21 columns against
    // 10.
    EXPECT_TRUE(TableClipboardReader::readTabSeparated(QString(60, u'\n') + u'x', limits).tooLarge);
    EXPECT_TRUE(TableClipboardReader::readTabSeparated(QString(20, u'\t'), limits).tooLarge);

    QMimeData wide;
    // Each x is replaced by one cell, which gives a single row of 20 cells, twice the permitted
    // columns.
    wide.setData(TableTransfer::rtfMimeType, "{\\rtf1\\trowd\\intbl" + QByteArray(20, 'x').replace("x", "a\\cell ") + "\\row}");
    EXPECT_TRUE(TableClipboardReader::read(wide, limits).tooLarge);

    // Opens 100,000 nested groups and closes none, a depth that could exhaust the stack of a
    // reader that recurses for each group.
    const QByteArray deep = "{\\rtf1" + QByteArray(100000, '{') + "text";
    EXPECT_NO_FATAL_FAILURE(RtfReader::read(deep));
    EXPECT_FALSE(HtmlTableReader::readTable(QStringLiteral("<table><tr><td>unclosed")).rows.isEmpty());
    // The first reference names a lone surrogate, the second a number beyond the last Unicode code
    // point, 0x10FFFF. Neither is a character, but the row must still be read.
    EXPECT_FALSE(HtmlTableReader::readTable(QStringLiteral("<table><tr><td>&#xD800;&#99999999;</td></tr></table>")).rows.isEmpty());
    // No table and a refused table both give no rows; tooLarge is what tells them apart.
    const HtmlTableReader::Table prose = HtmlTableReader::readTable(QStringLiteral("<p>no table</p>"));
    EXPECT_TRUE(prose.rows.isEmpty());
    EXPECT_FALSE(prose.tooLarge);
}

// A grid over the limits is refused in every form the clipboard may hold it, never pasted as the text of
// one cell; so is a clipboard whose every readable form has more bytes than a paste takes.
TEST(TableClipboardReaderTest, AGridOverTheLimitsIsRefusedInEveryForm)
{
    TableClipboardReader::Limits limits;
    limits.maximumRows = 50;
    limits.maximumColumns = 10;
    limits.maximumBytes = 4000;
    // With 51 rows of two columns, the HTML, text and RTF samples are one row over the limit but
    // well below 4000 bytes, so it is the row count that refuses them.
    const QString tallHtml = QStringLiteral("<html><body><p>Title</p><table>")
                             + QStringLiteral("<tr><td>a</td><td>b</td></tr>").repeated(51) + QStringLiteral("</table></body></html>");
    const QString tallText = QStringLiteral("a\tb\n").repeated(51);
    QByteArray tallRtf = "{\\rtf1 ";
    for (int row = 0; row < 51; ++row)
        tallRtf += "\\trowd\\intbl a\\cell b\\cell \\row\n";
    tallRtf += "}";

    const struct
    {
        const char *form;
        // A QMimeData cannot be copied, so a case holds a function that fills a fresh object
        // instead of the data itself.
        std::function<void(QMimeData &)> fill;
    } cases[] = {
        {"HTML with prose around the table", [&](QMimeData &data) { data.setHtml(tallHtml); }},
        {"HTML beside its tab-separated text", [&](QMimeData &data) {
             data.setHtml(tallHtml);
             data.setText(tallText);
         }},
        {"RTF", [&](QMimeData &data) { data.setData(TableTransfer::rtfMimeType, tallRtf); }},
        {"tab-separated text", [&](QMimeData &data) { data.setData(TableTransfer::tabSeparatedMimeType, tallText.toUtf8()); }},
        {"plain text", [&](QMimeData &data) { data.setText(tallText); }},
        {"plain text of more bytes than a paste takes", [&](QMimeData &data) { data.setText(QString(5000, u'x')); }},
        {"tab-separated text of more bytes than a paste takes",
         [&](QMimeData &data) { data.setData(TableTransfer::tabSeparatedMimeType, QByteArray(5000, 'x')); }},
    };
    for (const auto &each : cases) {
        QMimeData data;
        each.fill(data);
        const TableClipboardReader::Grid grid = TableClipboardReader::read(data, limits);
        EXPECT_TRUE(grid.tooLarge) << each.form;
        EXPECT_TRUE(grid.rows.isEmpty()) << each.form;
    }

    // HTML of 5000 characters exceeds the 4000 bytes and is passed over. The refusal applies only
    // if no readable form is small enough, and the short text is.
    QMimeData fitsAsText;
    fitsAsText.setHtml(QString(5000, u'x'));
    fitsAsText.setText(QStringLiteral("a\tb"));
    EXPECT_EQ(TableClipboardReader::read(fitsAsText, limits).rows, Grid({{"a", "b"}})) << "a smaller form is read";
}

// Large and hostile inputs are read in one pass: every cell once, and nothing after a limit is passed.
TEST(TableClipboardReaderTest, LargeTablesAreReadWholeAndReadingStopsAtALimit)
{
    QByteArray row = "\\trowd\\intbl ";
    for (int column = 0; column < 10; ++column)
        row += "c" + QByteArray::number(column) + "\\cell ";
    row += "\\row\n";
    const RtfReader::Document large = RtfReader::read("{\\rtf1 " + row.repeated(10000) + "}");
    ASSERT_FALSE(large.tooLarge);
    ASSERT_EQ(large.table.size(), 10000);
    EXPECT_EQ(large.table.last(), QStringList({"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"}));
    // All 100,000 cells are separated by one line break each, with none after the last: 99,999. A
    // cell read twice or dropped would change the count.
    EXPECT_EQ(large.plainText.count(u'\n'), 10000 * 10 - 1);

    RtfReader::Limits limits;
    limits.maximumRows = 50;
    // The marker follows row 60, ten rows past the limit, so finding it in the text would show
    // that reading had not stopped.
    const RtfReader::Document tooLong = RtfReader::read("{\\rtf1 " + row.repeated(60) + "\\pard AFTER\\par}", limits);
    EXPECT_TRUE(tooLong.tooLarge);
    EXPECT_TRUE(tooLong.table.isEmpty());
    EXPECT_FALSE(tooLong.plainText.contains(QStringLiteral("AFTER"))) << "reading went on past the limit";

    // Ampersands that start no entity, and a table row of them.
    const QString ampersands(1'000'000, u'&');
    // Searching to the end of the text for a semicolon at each ampersand would take time quadratic
    // in the million characters.
    EXPECT_EQ(HtmlTableReader::plainText(ampersands), ampersands);
    const HtmlTableReader::Table table =
        HtmlTableReader::readTable(QStringLiteral("<table><tr><td>") + ampersands + QStringLiteral("&amp;</td></tr></table>"));
    ASSERT_FALSE(table.rows.isEmpty());
    // The closing &amp; decodes to one character, so the cell holds 1,000,001.
    EXPECT_EQ(table.rows.constFirst().constFirst().size(), ampersands.size() + 1);
}

} // namespace
} // namespace qw::test
