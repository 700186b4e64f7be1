/*
 * Checks that rich text streamed piece by piece comes out byte for byte like the same text written
 * in one go, and that a device refusing a write leads to an error with a reason. A mixed sample
 * text is cut at chosen places, and its attachment names are moved to match each piece. The pieces
 * go through one stream writer, which works with a body device while appending and delivers the
 * document to a second device on finishing, so finishing comes last.
 */
#include "RtfFixtures.h"

#include "platform/text/RtfStreamWriter.h"

#include <gtest/gtest.h>

#include <numeric>

namespace qw::test {
namespace {

using namespace rtffixtures;

// Paragraphs of every kind the writer treats apart: fonts and colours first met late, a link, a file
// attachment with its name in the package, a CR LF pair, a table, and an unfinished last paragraph.
AttributedString mixedText()
{
    AttributedString text(QStringLiteral("Intro\r"));
    text.append(AttributedString(QStringLiteral("red"), attributesWith(TextAttributeKey::foregroundColor, Color(1, 0, 0))));
    text.append(AttributedString(QStringLiteral(" link"), attributesWith(TextAttributeKey::link, QStringLiteral("https://example.org/a b"))));
    text.append(attachmentText(TextAttachment::fileAtPath(QStringLiteral("Film.mov"), QStringLiteral("/data/Film.mov"))));
    text.append(AttributedString(QStringLiteral("\r\nafter the pair\r")));
    text.append(tableText({{QStringLiteral("Name"), QStringLiteral("Value")}, {QStringLiteral("alpha"), QStringLiteral("1")}}, 200));
    text.append(AttributedString(QStringLiteral("serif"), attributesWith(TextAttributeKey::font, Font(QStringLiteral("DejaVu Serif"), 14))));
    return text;
}

// The attachment file names of `range` of the text, by position in it.
QHash<int, QString> fileNamesIn(const QHash<int, QString> &fileNames, TextRange range)
{
    // Positions are rebased because a piece counts from its own start: a name at 14 is at 4 in a
    // piece that begins at 10.
    QHash<int, QString> names;
    for (auto name = fileNames.cbegin(); name != fileNames.cend(); ++name) {
        if (range.contains(name.key()))
            names.insert(name.key() - range.location, name.value());
    }
    return names;
}

// Writes the text in consecutive pieces and returns the finished document. Each cut is the end of
// a piece, so the cuts must not decrease and the last must be the text's length, or the tail is
// lost. A repeated cut gives an empty piece.
QByteArray streamed(const AttributedString &text, const QHash<int, QString> &fileNames, const std::vector<int> &cuts)
{
    QBuffer body;
    body.open(QIODevice::ReadWrite);
    RtfStreamWriter stream(body, helveticaOptions());
    int start = 0;
    for (const int end : cuts) {
        const TextRange range{start, end - start};
        EXPECT_TRUE(stream.append(text.substring(range), fileNamesIn(fileNames, range)));
        start = end;
    }
    QByteArray rtf;
    QBuffer document(&rtf);
    document.open(QIODevice::WriteOnly);
    EXPECT_TRUE(stream.finish(document));
    return rtf;
}

TEST(RtfStreamWriter, PiecesGiveTheDocumentOfTheWholeTextWhereverTheTextIsCut)
{
    const AttributedString text = mixedText();
    const int film = int(text.string().indexOf(QChar(0xFFFC)));
    const QHash<int, QString> fileNames{{film, QStringLiteral("Film 2.mov")}};
    RtfWriter::Options options = helveticaOptions();
    options.attachmentFileNames = fileNames;
    const QByteArray whole = RtfWriter(options).write(text);
    ASSERT_TRUE(whole.contains("\\trowd") && whole.contains("HYPERLINK \"Film%202.mov\"")) << whole.constData();

    // Both ends are included: a cut at 0 makes the first piece empty, a cut at the length the last
    // one.
    for (int cut = 0; cut <= text.length(); ++cut)
        EXPECT_EQ(streamed(text, fileNames, {cut, text.length()}), whole) << "cut at " << cut;
    // The values 1, 2, 3 up to the length are piece ends, so each piece holds one character and
    // the CR LF pair is split too.
    std::vector<int> everyCharacter(size_t(text.length()));
    std::iota(everyCharacter.begin(), everyCharacter.end(), 1);
    EXPECT_EQ(streamed(text, fileNames, everyCharacter), whole);
    EXPECT_EQ(streamed(AttributedString(), {}, {}), RtfWriter(helveticaOptions()).write(AttributedString()));
}

TEST(RtfStreamWriter, ARefusedWriteSaysWhy)
{
    QByteArray stored;
    QBuffer readOnlyBody(&stored);
    readOnlyBody.open(QIODevice::ReadOnly);
    RtfStreamWriter refusedBody(readOnlyBody, helveticaOptions());
    // Appending succeeds although the body takes no bytes; the failure comes out only on
    // finishing.
    ASSERT_TRUE(refusedBody.append(AttributedString(QStringLiteral("one\rtwo"))));
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    const Status bodyFailure = refusedBody.finish(output);
    ASSERT_FALSE(bodyFailure);
    EXPECT_TRUE(bodyFailure.error().localizedDescription.startsWith(QStringLiteral("The rich text could not be written: ")));

    QBuffer body;
    body.open(QIODevice::ReadWrite);
    RtfStreamWriter refusedOutput(body, helveticaOptions());
    ASSERT_TRUE(refusedOutput.append(AttributedString(QStringLiteral("one\rtwo"))));
    QBuffer closedOutput;
    const Status outputFailure = refusedOutput.finish(closedOutput);
    ASSERT_FALSE(outputFailure);
    EXPECT_TRUE(outputFailure.error().localizedDescription.endsWith(u'.'));
}

} // namespace
} // namespace qw::test
