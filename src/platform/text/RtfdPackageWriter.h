#pragma once

#include "platform/Result.h"
#include "platform/text/AttributedString.h"
#include "platform/text/RtfWriter.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qw {

// Writes rich text as an RTFD package: a folder (normally named "NAME.rtfd") holding the text as "TXT.rtf"
// and one file per attachment. Pictures are also embedded in TXT.rtf, so a reader that knows only RTF
// (LibreOffice) shows them; other attachments are linked there to their file in the package.
//
// The package is built beside the target under a hidden temporary name and then swapped in: an existing
// file or folder at the target is renamed away, the new package renamed in, the old one removed. When
// anything fails the old package stays as it was and nothing is left behind.
class RtfdPackageWriter
{
public:
    // What went into the package.
    struct Summary
    {
        // The attachment files, in text order.
        QStringList attachmentFileNames;
        // Names of attachments whose file could not be read: they are left out of the package, and the
        // text shows their name, linked to where the file was.
        QStringList unreadableAttachments;
    };

    // The name of the text file inside every package.
    static inline const QString textFileName = QStringLiteral("TXT.rtf");

    RtfdPackageWriter() = default;
    // Options for the RTF; their attachment file names are replaced by the package's own.
    explicit RtfdPackageWriter(RtfWriter::Options options);

    // Gives a text piece by piece to the sink, in order, and ends with the first failure the sink reports.
    using TextSink = std::function<Status(const AttributedString &piece)>;
    using TextSource = std::function<Status(const TextSink &sink)>;

    Result<Summary> write(const AttributedString &text, const QString &packagePath) const;
    // The package of the text that `source` gives piece by piece: one piece at a time is in memory, each
    // written out (RtfStreamWriter) with its attachments before the next is asked for.
    Result<Summary> writePieces(const TextSource &source, const QString &packagePath) const;

    // A name that is safe as one file name inside the package: no path separators, control characters
    // or leading dots, not empty, at most 120 characters with its extension kept.
    static QString sanitizedFileName(const QString &name);

private:
    RtfWriter::Options options_;
};

} // namespace qw
