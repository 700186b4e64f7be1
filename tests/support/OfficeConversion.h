#pragma once

// Reads exported files back with LibreOffice, for round-trip tests that run only where it is installed.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

namespace officeconversion {

// A cold start of LibreOffice with a fresh profile takes a while on a loaded machine.
constexpr int conversionTimeoutMs = 180'000;

// The LibreOffice program on PATH; empty when it is not installed.
inline QString officeExecutable()
{
    for (const char *name : {"libreoffice", "soffice"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

inline QString missingOfficeMessage()
{
    return QStringLiteral("LibreOffice is not installed (neither libreoffice nor soffice is on PATH); "
                          "scripts/install-deps.sh installs libreoffice-writer-nogui.");
}

// Converts `file` with LibreOffice into `outputFolder` and gives the converted file's contents, or nothing
// (with a test failure) when the conversion fails or takes too long. The profile lives in `profileFolder`,
// so conversions of parallel tests never share one.
inline QByteArray convert(const QString &office, const QString &profileFolder, const QString &file,
                          const QString &filter, const QString &outputFolder, const QString &outputName)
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

// The lines of a plain-text conversion, without the byte-order mark.
inline QStringList plainTextLines(const QByteArray &converted)
{
    QString plain = QString::fromUtf8(converted);
    plain.remove(QChar(0xFEFF));
    return plain.split(QRegularExpression(QStringLiteral("\r?\n")));
}

// The texts of the table cells of a flat OpenDocument text, in document order.
inline QStringList tableCellTexts(const QString &flatDocument)
{
    static const QRegularExpression cellPattern(QStringLiteral("<table:table-cell[^>]*>(.*?)</table:table-cell>"),
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tagPattern(QStringLiteral("<[^>]*>"));
    QStringList cells;
    for (const QRegularExpressionMatch &match : cellPattern.globalMatch(flatDocument))
        cells.append(match.captured(1).remove(tagPattern).trimmed());
    return cells;
}

} // namespace officeconversion
