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

#include <csignal>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

namespace officeconversion {

// A cold start of LibreOffice with a fresh profile takes a while on a loaded machine. Now and then an
// instance never ends a conversion it has finished starting; a stuck one is ended and the conversion is
// tried again with a profile of its own, a few times.
constexpr int conversionTimeoutMs = 100'000;
constexpr int conversionAttempts = 3;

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

// Runs one conversion in a session of its own, so that a stuck one is ended with every process it started
// (the office launcher leaves its worker running when only the launcher is killed). Gives what it wrote
// to standard error, or nothing when it did not end.
inline std::optional<QByteArray> runConversion(const QString &office, const QStringList &arguments)
{
    QProcess process;
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(office, arguments);
    if (process.waitForFinished(conversionTimeoutMs))
        return process.readAllStandardError();
    if (process.processId() > 0)
        ::kill(-pid_t(process.processId()), SIGKILL);
    process.waitForFinished();
    return std::nullopt;
}

// Converts `file` with LibreOffice into `outputFolder` and gives the converted file's contents, or nothing
// (with a test failure) when the conversion fails or never ends. The profile lives in `profileFolder`, so
// conversions of parallel tests never share one.
inline QByteArray convert(const QString &office, const QString &profileFolder, const QString &file,
                          const QString &filter, const QString &outputFolder, const QString &outputName)
{
    std::optional<QByteArray> errors;
    for (int attempt = 1; attempt <= conversionAttempts && !errors; ++attempt) {
        // A stuck instance may still hold its profile: a new attempt starts on a profile of its own.
        const QString profile = attempt == 1 ? profileFolder : profileFolder + QStringLiteral("-%1").arg(attempt);
        errors = runConversion(office, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter,
                                       QStringLiteral("--outdir"), outputFolder, file});
    }
    if (!errors) {
        ADD_FAILURE() << "LibreOffice did not finish the conversion to " << filter.toStdString() << " in "
                      << conversionAttempts << " attempts";
        return {};
    }
    QFile output(outputFolder + u'/' + outputName);
    if (!output.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "LibreOffice wrote no " << outputName.toStdString() << ": " << errors->toStdString();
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
