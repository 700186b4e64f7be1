/*
 * Builds one text with a table, a picture, an attached file and a link, writes it as an RTFD
 * package into a temporary folder, and has the office program convert the package's RTF twice. The
 * plain text conversion shows that the paragraphs come out in order. The flat XML one shows what
 * plain text cannot: that cells, picture and links survive as such. The expected lines mirror the
 * fixture text, so a change to one needs the same change in the other.
 */
#include "RtfFixtures.h"

#include "platform/text/RtfdPackageWriter.h"
#include "support/OfficeConversion.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace rtffixtures;
using namespace officeconversion;

// Reads an exported package back with a real word processor. Runs only where LibreOffice is installed.

namespace {

AttributedString fixtureText()
{
    AttributedString text(QStringLiteral("Export test\r"),
                          attributesWith(TextAttributeKey::font, Font::systemFont(15, FontWeight::semibold)));
    // Characters a writer must escape: non-ASCII letters, an emoji that takes two UTF-16 units in
    // a QString, and the backslash and braces that are RTF syntax themselves.
    text.append(AttributedString(QStringLiteral("Grüße, ") + QString::fromUtf8("\xF0\x9F\x98\x80")
                                 + QStringLiteral(" and \\{braces}\r")));
    text.append(AttributedString(QStringLiteral("Visit ")));
    text.append(AttributedString(QStringLiteral("the site"),
                                 attributesWith(TextAttributeKey::link, QStringLiteral("https://example.org/page"))));
    text.append(AttributedString(QStringLiteral("\r")));
    // Three rows of two cells make six paragraphs. Each cell brings its own CR, so "Figure: "
    // starts a new paragraph without one here.
    text.append(tableText({{QStringLiteral("Name"), QStringLiteral("Value")},
                           {QStringLiteral("alpha"), QStringLiteral("1")},
                           {QStringLiteral("beta"), QStringLiteral("2")}},
                          240));
    text.append(AttributedString(QStringLiteral("Figure: ")));
    // The picture is 8 by 6 pixels but its bounds are 80 by 60.
    text.append(attachmentText(
        TextAttachment::imageWithContents(pngBytes(8, 6), QRectF(0, 0, 80, 60), QStringLiteral("figure.png"))));
    text.append(AttributedString(QStringLiteral("\rFile: ")));
    text.append(attachmentText(TextAttachment::fileWithContents(QStringLiteral("notes.txt"), "notes")));
    text.append(AttributedString(QStringLiteral("\rEnd\r")));
    return text;
}

} // namespace

TEST(RtfLibreOfficeRoundTrip, TextTableCellsPicturesAndLinksComeOut)
{
    const QString office = officeExecutable();
    if (office.isEmpty())
        GTEST_SKIP() << missingOfficeMessage().toStdString();

    TemporaryFolder folder;
    const QString package = folder.filePath(QStringLiteral("Fixture.rtfd"));
    const Result<RtfdPackageWriter::Summary> written = RtfdPackageWriter().write(fixtureText(), package);
    ASSERT_TRUE(written) << written.error().localizedDescription.toStdString();
    const QString rtfPath = package + QStringLiteral("/TXT.rtf");
    const QString profile = folder.filePath(QStringLiteral("profile"));
    const QString output = folder.filePath(QStringLiteral("out"));

    // Plain text puts each cell on its own line and shows nothing for the picture, hence "Figure:
    // " with its trailing space below, while the attached file appears by its name.
    const QStringList lines = plainTextLines(convert(office, profile, rtfPath, QStringLiteral("txt:Text (encoded):UTF8"),
                                                     output, QStringLiteral("TXT.txt")));
    const QStringList expectedLines{
        QStringLiteral("Export test"),
        QStringLiteral("Grüße, ") + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral(" and \\{braces}"),
        QStringLiteral("Visit the site"),
        QStringLiteral("Name"),
        QStringLiteral("Value"),
        QStringLiteral("alpha"),
        QStringLiteral("1"),
        QStringLiteral("beta"),
        QStringLiteral("2"),
        QStringLiteral("Figure: "),
        QStringLiteral("File: notes.txt"),
        QStringLiteral("End"),
    };
    // Only the leading lines are compared, so extra lines at the end are tolerated; missing ones
    // still fail.
    EXPECT_EQ(lines.mid(0, expectedLines.size()), expectedLines) << lines.join(u'\n').toStdString();

    const QString flat = QString::fromUtf8(
        convert(office, profile, rtfPath, QStringLiteral("fodt"), output, QStringLiteral("TXT.fodt")));
    // The text lines above would look the same if the cells had become ordinary paragraphs; this
    // proves they are still in a table.
    EXPECT_EQ(tableCellTexts(flat),
              (QStringList{QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("alpha"),
                           QStringLiteral("1"), QStringLiteral("beta"), QStringLiteral("2")}));
    // Exactly one: the picture arrived, and the attached file did not turn into a second image.
    EXPECT_EQ(flat.count(QStringLiteral("<draw:image")), 1);
    EXPECT_TRUE(flat.contains(QStringLiteral("xlink:href=\"https://example.org/page\"")));
    // The attachment's relative link resolves to its file inside the package (LibreOffice writes it
    // relative to the converted file, which lies in another folder).
    EXPECT_TRUE(flat.contains(QStringLiteral("Fixture.rtfd/notes.txt\""))) << flat.toStdString();
}
