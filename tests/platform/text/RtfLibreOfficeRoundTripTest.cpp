#include "RtfFixtures.h"

#include "platform/text/RtfdPackageWriter.h"
#include "support/TemporaryFolder.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

using namespace qw;
using namespace rtffixtures;

// Reads an exported package back with a real word processor. Runs only where LibreOffice is installed.

namespace {

constexpr int conversionTimeoutMs = 180'000;

QString officeExecutable()
{
    for (const char *name : {"libreoffice", "soffice"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// Converts the file with LibreOffice into outputFolder; the converted file's contents, or nothing.
QByteArray convert(const QString &office, const QString &profileFolder, const QString &file, const QString &filter,
                   const QString &outputFolder, const QString &outputName)
{
    QProcess process;
    process.start(office, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profileFolder).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter,
                           QStringLiteral("--outdir"), outputFolder, file});
    if (!process.waitForFinished(conversionTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "LibreOffice did not finish the conversion to " << filter.toStdString();
        return {};
    }
    QFile output(outputFolder + u'/' + outputName);
    if (!output.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "LibreOffice wrote no " << outputName.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return output.readAll();
}

AttributedString fixtureText()
{
    AttributedString text(QStringLiteral("Export test\r"),
                          attributesWith(TextAttributeKey::font, Font::systemFont(15, FontWeight::semibold)));
    text.append(AttributedString(QStringLiteral("Grüße, ") + QString::fromUtf8("\xF0\x9F\x98\x80")
                                 + QStringLiteral(" and \\{braces}\r")));
    text.append(AttributedString(QStringLiteral("Visit ")));
    text.append(AttributedString(QStringLiteral("the site"),
                                 attributesWith(TextAttributeKey::link, QStringLiteral("https://example.org/page"))));
    text.append(AttributedString(QStringLiteral("\r")));
    text.append(tableText({{QStringLiteral("Name"), QStringLiteral("Value")},
                           {QStringLiteral("alpha"), QStringLiteral("1")},
                           {QStringLiteral("beta"), QStringLiteral("2")}},
                          240));
    text.append(AttributedString(QStringLiteral("Figure: ")));
    text.append(attachmentText(
        TextAttachment::imageWithContents(pngBytes(8, 6), QRectF(0, 0, 80, 60), QStringLiteral("figure.png"))));
    text.append(AttributedString(QStringLiteral("\rFile: ")));
    text.append(attachmentText(TextAttachment::fileWithContents(QStringLiteral("notes.txt"), "notes")));
    text.append(AttributedString(QStringLiteral("\rEnd\r")));
    return text;
}

QStringList tableCellTexts(const QString &flatDocument)
{
    static const QRegularExpression cellPattern(QStringLiteral("<table:table-cell[^>]*>(.*?)</table:table-cell>"),
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tagPattern(QStringLiteral("<[^>]*>"));
    QStringList cells;
    for (const QRegularExpressionMatch &match : cellPattern.globalMatch(flatDocument))
        cells.append(match.captured(1).remove(tagPattern).trimmed());
    return cells;
}

} // namespace

TEST(RtfLibreOfficeRoundTrip, TextTableCellsPicturesAndLinksComeOut)
{
    const QString office = officeExecutable();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (neither libreoffice nor soffice is on PATH).";

    TemporaryFolder folder;
    const QString package = folder.filePath(QStringLiteral("Fixture.rtfd"));
    const Result<RtfdPackageWriter::Summary> written = RtfdPackageWriter().write(fixtureText(), package);
    ASSERT_TRUE(written) << written.error().localizedDescription.toStdString();
    const QString rtfPath = package + QStringLiteral("/TXT.rtf");
    const QString profile = folder.filePath(QStringLiteral("profile"));
    const QString output = folder.filePath(QStringLiteral("out"));

    QString plain = QString::fromUtf8(convert(office, profile, rtfPath, QStringLiteral("txt:Text (encoded):UTF8"),
                                              output, QStringLiteral("TXT.txt")));
    plain.remove(QChar(0xFEFF));
    const QStringList lines = plain.split(QRegularExpression(QStringLiteral("\r?\n")));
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
    EXPECT_EQ(lines.mid(0, expectedLines.size()), expectedLines) << plain.toStdString();

    const QString flat = QString::fromUtf8(
        convert(office, profile, rtfPath, QStringLiteral("fodt"), output, QStringLiteral("TXT.fodt")));
    EXPECT_EQ(tableCellTexts(flat),
              (QStringList{QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("alpha"),
                           QStringLiteral("1"), QStringLiteral("beta"), QStringLiteral("2")}));
    EXPECT_EQ(flat.count(QStringLiteral("<draw:image")), 1);
    EXPECT_TRUE(flat.contains(QStringLiteral("xlink:href=\"https://example.org/page\"")));
    // The attachment's relative link resolves to its file inside the package (LibreOffice writes it
    // relative to the converted file, which lies in another folder).
    EXPECT_TRUE(flat.contains(QStringLiteral("Fixture.rtfd/notes.txt\""))) << flat.toStdString();
}
