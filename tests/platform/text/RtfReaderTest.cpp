#include "RtfFixtures.h"

#include "platform/text/RtfReader.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

QByteArray rtfFixture(const char *name)
{
    QFile file(QStringLiteral(QW_TEXT_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QStringList paragraphTexts(const QList<RtfReader::Paragraph> &paragraphs)
{
    QStringList texts;
    for (const RtfReader::Paragraph &paragraph : paragraphs) {
        QString text;
        for (const RtfReader::Run &run : paragraph)
            text += run.text;
        texts.append(text);
    }
    return texts;
}

// The format of the run that holds `text`, searched in every paragraph.
QTextCharFormat formatOfRun(const QList<RtfReader::Paragraph> &paragraphs, const QString &text)
{
    for (const RtfReader::Paragraph &paragraph : paragraphs)
        for (const RtfReader::Run &run : paragraph)
            if (run.text.contains(text))
                return run.format;
    ADD_FAILURE() << "no run holds " << text.toStdString();
    return {};
}

// What is pasted of an RTF, one line a paragraph or a row: its paragraphs into paragraph text; its table's
// cells (separated by tabs), else its plain text, into table cells.
struct RtfReadings
{
    QString paragraphs;
    QString cells;
    QString plainText;
};

std::optional<QList<RtfReader::Paragraph>> paragraphsOf(const QByteArray &rtf)
{
    const std::optional<RtfReader::FormattedText> text = RtfReader::readParagraphs(rtf);
    return text ? std::optional(text->paragraphs) : std::nullopt;
}

RtfReadings readingsOf(const QByteArray &rtf)
{
    const RtfReader::Document document = RtfReader::read(rtf);
    QStringList rows;
    for (const QStringList &row : document.table)
        rows.append(row.join(u'\t'));
    return {paragraphTexts(RtfReader::readParagraphs(rtf).value_or(RtfReader::FormattedText()).paragraphs).join(u'\n'),
            rows.join(u'\n'), document.plainText};
}

// Each of the texts once, and nothing of a group meant for readers that cannot show nested tables.
void expectEachTextOnceWithoutFallback(const QString &reading, const QStringList &texts)
{
    for (const QString &text : texts)
        EXPECT_EQ(reading.count(text), 1) << text.toStdString() << " in:\n" << reading.toStdString();
    EXPECT_FALSE(reading.contains(QStringLiteral("FALLBACK"))) << reading.toStdString();
}

// An RTF document as pandoc writes one: headings, inline formatting, lists, a link, a table, and hidden text
// in a paragraph and in a cell.
TEST(RtfReaderTest, APandocDocumentReadsAsFormattedParagraphsWithoutItsHiddenText)
{
    const QByteArray rtf = rtfFixture("pandoc-like.rtf");
    const std::optional<QList<RtfReader::Paragraph>> paragraphs = paragraphsOf(rtf);
    ASSERT_TRUE(paragraphs);
    EXPECT_EQ(paragraphTexts(*paragraphs),
              QStringList({"Study Notes", "This is emphasized, this is strong, struck and code.", "\u2022\tFirst item",
                           "2.\tSecond red item", "An inline link.", "Term", "Meaning", "caf\u00E9", "a place",
                           "After the table."}));

    const QTextCharFormat heading = formatOfRun(*paragraphs, QStringLiteral("Study Notes"));
    EXPECT_EQ(heading.fontWeight(), QFont::Bold);
    EXPECT_EQ(heading.fontPointSize(), 18.0);
    EXPECT_EQ(heading.fontFamilies().toStringList(), QStringList({"Helvetica"}));
    EXPECT_TRUE(formatOfRun(*paragraphs, QStringLiteral("emphasized")).fontItalic());
    EXPECT_FALSE(formatOfRun(*paragraphs, QStringLiteral("This is ")).fontItalic());
    EXPECT_EQ(formatOfRun(*paragraphs, QStringLiteral("strong")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOfRun(*paragraphs, QStringLiteral("struck")).fontStrikeOut());
    EXPECT_EQ(formatOfRun(*paragraphs, QStringLiteral("code")).fontFamilies().toStringList(), QStringList({"Courier"}));
    EXPECT_EQ(formatOfRun(*paragraphs, QStringLiteral("red")).foreground().color(), QColor(255, 0, 0));
    const QTextCharFormat link = formatOfRun(*paragraphs, QStringLiteral("inline link"));
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), QStringLiteral("https://example.org/notes"));
    EXPECT_TRUE(link.fontUnderline());
    EXPECT_FALSE(formatOfRun(*paragraphs, QStringLiteral(".")).isAnchor()) << "the link ends with its field";

    const RtfReader::Document cells = RtfReader::read(rtf);
    EXPECT_EQ(cells.table, QList<QStringList>({{"Term", "Meaning"}, {"caf\u00E9", "a place"}}));
    EXPECT_FALSE(cells.plainText.contains(QStringLiteral("secret")));
    EXPECT_FALSE(cells.plainText.contains(QStringLiteral("hidden note")));
}

// Hidden text is left out in either reading, however it is switched on and off.
TEST(RtfReaderTest, HiddenTextIsNeverRead)
{
    const QByteArray rtf = "{\\rtf1\\ansi seen{\\v secret}\\v hidden\\v0  again\\v gone\\plain  back\\par"
                           "\\trowd\\intbl {\\v secret}cell\\cell \\v secret\\v0 two\\cell \\row}";
    const std::optional<QList<RtfReader::Paragraph>> paragraphs = paragraphsOf(rtf);
    ASSERT_TRUE(paragraphs);
    EXPECT_EQ(paragraphTexts(*paragraphs), QStringList({"seen again back", "cell", "two"}));
    const RtfReader::Document cells = RtfReader::read(rtf);
    EXPECT_EQ(cells.table, QList<QStringList>({{"cell", "two"}}));
    EXPECT_EQ(cells.plainText, QStringLiteral("seen again back\ncell\ntwo"));
}

// Control characters mean nothing in RTF text, raw or escaped: the NUL byte that ends a word processor's
// clipboard form after the document makes no paragraph of its own, and a tab stays a tab.
TEST(RtfReaderTest, ControlCharactersAreNoText)
{
    const QByteArray trailingNul = QByteArray("{\\rtf1\\ansi first\\par second\\par}") + QByteArray(1, '\0');
    const RtfReadings read = readingsOf(trailingNul);
    EXPECT_EQ(read.paragraphs, QStringLiteral("first\nsecond"));
    EXPECT_EQ(read.plainText, QStringLiteral("first\nsecond"));
    const RtfReadings escaped = readingsOf("{\\rtf1\\ansi a\\'00b\\'07c\\u0?d\\u27?e\x01\tf\\tab g}");
    EXPECT_EQ(escaped.paragraphs, QStringLiteral("abcde\tf\tg"));
    EXPECT_EQ(escaped.plainText, QStringLiteral("abcde\tf\tg"));
}

// What the program writes as RTF (copied from it into another program and back) keeps its formatting.
TEST(RtfReaderTest, TheProgramsOwnRtfReadsBackWithItsFormatting)
{
    const TextAttributes plain = TextAttributes::withFontAndStyle(Font(QStringLiteral("Helvetica"), 12),
                                                                  ParagraphStyle::defaultStyle());
    TextAttributes bold = plain;
    bold.set(TextAttributeKey::font, Font(QStringLiteral("Times"), 15, FontWeight::bold));
    TextAttributes link = plain;
    link.set(TextAttributeKey::link, QStringLiteral("https://example.org/a b"));
    link.set(TextAttributeKey::foregroundColor, Color(0, 0, 1));
    AttributedString text(QStringLiteral("plain "), plain);
    text.append(AttributedString(QStringLiteral("bold"), bold));
    text.append(AttributedString(QStringLiteral(" link"), link));
    text.append(AttributedString(QStringLiteral("\nsecond"), plain));

    const std::optional<QList<RtfReader::Paragraph>> paragraphs =
        paragraphsOf(RtfWriter(rtffixtures::helveticaOptions()).write(text));
    ASSERT_TRUE(paragraphs);
    EXPECT_EQ(paragraphTexts(*paragraphs), QStringList({"plain bold link", "second"}));
    const QTextCharFormat boldRun = formatOfRun(*paragraphs, QStringLiteral("bold"));
    EXPECT_EQ(boldRun.fontWeight(), QFont::Bold);
    EXPECT_EQ(boldRun.fontPointSize(), 15.0);
    EXPECT_EQ(boldRun.fontFamilies().toStringList(), QStringList({"Times"}));
    const QTextCharFormat linkRun = formatOfRun(*paragraphs, QStringLiteral("link"));
    EXPECT_EQ(linkRun.anchorHref(), RtfWriter::encodedLink(QStringLiteral("https://example.org/a b")));
    EXPECT_EQ(linkRun.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(formatOfRun(*paragraphs, QStringLiteral("plain")).fontWeight(), QFont::Normal);
}

// A cell of an outer table holds a nested table, with the groups a writer adds for readers that cannot show
// nested tables: the nested cells are read, so what those groups hold is not read beside them.
TEST(RtfReaderTest, TheFallbackForNestedTablesIsNotReadBesideTheNestedCells)
{
    const RtfReadings readings = readingsOf(rtfFixture("nested-table.rtf"));
    const QStringList cellTexts = {"Parent one", "Nested one", "Nested two", "Parent two"};
    EXPECT_EQ(readings.paragraphs.toStdString(),
              "Before the table.\nParent one\nNested one\nNested two\nParent two\nAfter the table.");
    expectEachTextOnceWithoutFallback(readings.cells, cellTexts);
    expectEachTextOnceWithoutFallback(readings.plainText, QStringList{"Before the table."} + cellTexts
                                                              + QStringList{"After the table."});
}

// Wherever the fallback group stands and whatever it holds, the reading is that of the RTF without it.
TEST(RtfReaderTest, AFallbackForNestedTablesIsLeftOutWholeWhereverItStands)
{
    const QByteArray nestedTable = "{\\rtf1\\ansi Before\\par\n"
                                   "\\trowd\\cellx3000\\cellx6000\n"
                                   "\\pard\\intbl Parent one\\cell\n"
                                   "\\pard\\intbl\\itap2 Nested one[in nested cell]\\nestcell\n"
                                   "\\pard\\intbl\\itap2 Nested two\\nestcell\n"
                                   "{\\*\\nesttableprops\\trowd\\cellx1500\\cellx3000\\nestrow}[after nested row]\n"
                                   "\\pard\\intbl\\itap1 Parent two\\cell\n"
                                   "\\trowd\\cellx3000\\cellx6000\\row[after outer row]\n"
                                   "\\pard After\\par}";
    const QList<QByteArray> places = {"[in nested cell]", "[after nested row]", "[after outer row]"};
    const struct
    {
        QByteArray place;
        QByteArray fallback;
    } cases[] = {
        {"[after nested row]", "{\\nonesttables\\par NESTED FALLBACK ONE\\tab NESTED FALLBACK TWO\\par}"},
        {"[in nested cell]", "{\\nonesttables NESTED FALLBACK}"},
        {"[after outer row]", "{\\nonesttables PARENT FALLBACK\\par}"},
        {"[after nested row]", "{\\*\\nonesttables NESTED FALLBACK\\par}"},
        {"[after nested row]", "{\r\n\\nonesttables NESTED FALLBACK\\par}"},
        {"[after nested row]", "{\\nonesttables NESTED FALLBACK ONE\\cell NESTED FALLBACK TWO\\cell\\row}"},
        {"[in nested cell]", "{\\nonesttables\\trowd\\intbl NESTED FALLBACK\\nestcell\\par}"},
    };
    const auto withFallback = [&](const QByteArray &place, const QByteArray &fallback) {
        QByteArray rtf = nestedTable;
        for (const QByteArray &other : places)
            rtf.replace(other, other == place ? fallback : QByteArray());
        return rtf;
    };
    const RtfReadings withoutFallback = readingsOf(withFallback({}, {}));
    const QStringList cellTexts = {"Parent one", "Nested one", "Nested two", "Parent two"};
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.fallback.toStdString());
        const RtfReadings readings = readingsOf(withFallback(testCase.place, testCase.fallback));
        EXPECT_EQ(readings.paragraphs.toStdString(), withoutFallback.paragraphs.toStdString());
        EXPECT_EQ(readings.cells.toStdString(), withoutFallback.cells.toStdString());
        EXPECT_EQ(readings.plainText.toStdString(), withoutFallback.plainText.toStdString());
        expectEachTextOnceWithoutFallback(readings.paragraphs, QStringList{"Before"} + cellTexts + QStringList{"After"});
        expectEachTextOnceWithoutFallback(readings.cells, cellTexts);
    }
}

// Pictures are not read, and the reading says that the text held some.
TEST(RtfReaderTest, PicturesAreLeftOutAndSaidToBe)
{
    const std::optional<RtfReader::FormattedText> pictured =
        RtfReader::readParagraphs("{\\rtf1 before {\\*\\shppict{\\pict\\pngblip 89504e47}}{\\nonshppict{\\pict\\wmetafile8 0100}} after}");
    ASSERT_TRUE(pictured);
    EXPECT_EQ(paragraphTexts(pictured->paragraphs), QStringList({"before  after"}));
    EXPECT_TRUE(pictured->picturesLeftOut);
    EXPECT_FALSE(RtfReader::readParagraphs("{\\rtf1 no \\\\pict picture}")->picturesLeftOut);
}

TEST(RtfReaderTest, ParagraphsAreBoundedAndAnythingElseGivesNothing)
{
    RtfReader::Limits limits;
    limits.maximumParagraphs = 10;
    EXPECT_TRUE(RtfReader::readParagraphs("{\\rtf1 " + QByteArray("x\\par ").repeated(10) + "}", limits));
    EXPECT_FALSE(RtfReader::readParagraphs("{\\rtf1 " + QByteArray("x\\par ").repeated(11) + "}", limits));
    EXPECT_FALSE(RtfReader::readParagraphs("{\\rtf1 " + QByteArray("x\\par ").repeated(10) + "last}", limits));
    EXPECT_FALSE(RtfReader::readParagraphs("plain text, no RTF"));
    EXPECT_EQ(RtfReader::readParagraphs("{\\rtf1" + QByteArray(100000, '{') + "deep")->paragraphs.size(), 0)
        << "nesting beyond the limit ends the reading";
    EXPECT_EQ(paragraphTexts(*paragraphsOf("{\\rtf1 one\\line two\\par\\par three\\par}")),
              QStringList({"one", "two", "", "three"}))
        << "a final paragraph break adds no paragraph; an empty paragraph between others stays";
}

// A table at its row limit is read whole; one row more is refused, whether the last row is closed by \row
// or its cells end and the \row never comes.
TEST(RtfReaderTest, ATableOverItsRowLimitIsRefusedAlsoWhenItsLastRowIsOpen)
{
    RtfReader::Limits limits;
    limits.maximumRows = 20;
    const QByteArray closedRow = "\\trowd\\intbl a\\cell b\\cell \\row\n";
    const QByteArray openRow = "\\trowd\\intbl a\\cell b\\cell ";
    const struct
    {
        const char *shape;
        QByteArray rows;
        qsizetype rowsRead;
    } cases[] = {
        {"20 closed rows", closedRow.repeated(20), 20},
        {"19 closed rows and an open one", closedRow.repeated(19) + openRow, 20},
        {"21 closed rows", closedRow.repeated(21), 0},
        {"20 closed rows and an open one", closedRow.repeated(20) + openRow, 0},
    };
    for (const auto &each : cases) {
        const RtfReader::Document document = RtfReader::read("{\\rtf1 " + each.rows + "}", limits);
        EXPECT_EQ(document.table.size(), each.rowsRead) << each.shape;
        EXPECT_EQ(document.tooLarge, each.rowsRead == 0) << each.shape;
    }
}

} // namespace
} // namespace qw::test
