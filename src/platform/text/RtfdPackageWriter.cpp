/*
 * Builds a folder holding one RTF file and the attachment files its text refers to, then renames
 * it to the target path. writePieces() makes the temporary folder and fillPackage() fills it: for
 * each piece the attachments are stored first, because the RTF for that piece needs their final
 * names. The set of taken names and the summary are shared by all pieces, so names stay unique
 * across the package while positions count within a piece. Only a completely filled folder reaches
 * swapIntoPlace(); an attachment whose source can't be read is noted in the summary and doesn't
 * stop the writing.
 */
#include "platform/text/RtfdPackageWriter.h"

#include "platform/FileWrites.h"
#include "platform/text/RtfStreamWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUuid>

#include <filesystem>
#include <optional>
#include <system_error>

namespace qw {

namespace {

constexpr int packageWriteErrorCode = 1;
constexpr qsizetype longestFileName = 120;
// Counts the dot: a longer ending is treated as part of the name and may be cut.
constexpr qsizetype longestExtension = 16;
constexpr qint64 copyChunkBytes = 1024 * 1024;
constexpr char16_t packageAttachmentCharacter = 0xFFFC;

Error writeError(const QString &packagePath, const QString &reason)
{
    return customErrorWithDomain(quirewrightErrorDomain, packageWriteErrorCode,
                                 QStringLiteral("The rich-text package “%1” could not be written. %2")
                                     .arg(QFileInfo(packagePath).fileName(), reason));
}

// Uses Qt's own file name encoding, so that the renames done with std::filesystem reach the same
// files as the Qt classes.
std::filesystem::path fileSystemPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString systemMessage(const std::error_code &error)
{
    return QString::fromLocal8Bit(error.message());
}

// A name not yet taken inside the package (compared without case, as some file systems do): the name
// itself, else "NAME 2.EXT", "NAME 3.EXT" and so on.
QString uniqueName(const QString &name, QSet<QString> &taken)
{
    // A dot at position 0 starts no extension. With "photo.png" taken, "Photo.PNG" splits into
    // "Photo" and ".PNG" and becomes "Photo 2.PNG"; the set holds case-folded names, but the
    // returned name keeps its case.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString candidate = name;
    for (int counter = 2; taken.contains(candidate.toCaseFolded()); ++counter)
        candidate = base + u' ' + QString::number(counter) + extension;
    taken.insert(candidate.toCaseFolded());
    return candidate;
}

// Detects the format from the bytes, not from a name. JPEG data gives ".jpg"; data that Qt's image
// plugins don't recognise gives an empty string, so the name stays without an extension.
QString imageExtension(const QByteArray &contents)
{
    QBuffer buffer;
    buffer.setData(contents);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty())
        return {};
    return u'.' + QString::fromLatin1(format == "jpeg" ? QByteArray("jpg") : format);
}

// Tries the attachment's own name, then the last part of its path, then a generic name. The result
// is raw: it still has to pass through sanitizedFileName() and uniqueName() before it may name a
// file in the package.
QString proposedName(const TextAttachment &attachment)
{
    if (!attachment.preferredFileName().isEmpty())
        return attachment.preferredFileName();
    if (!attachment.filePath().isEmpty())
        return QFileInfo(attachment.filePath()).fileName();
    return QStringLiteral("Attachment") + imageExtension(attachment.contents());
}

Error fileWriteError(const QString &path, const QString &reason)
{
    return customErrorWithDomain(
        quirewrightErrorDomain, packageWriteErrorCode,
        QStringLiteral("The file “%1” could not be written: %2.").arg(QFileInfo(path).fileName(), reason));
}

// QSaveFile writes to a temporary file and puts it at `path` only on commit, so a failure at any
// of the three steps leaves no partial file there. The chain stops at the first failure.
Status writeContents(const QString &path, const QByteArray &contents)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !writeAllBytes(file, contents) || !commitSaveFile(file))
        return fileWriteError(path, file.errorString());
    return {};
}

// Keeps a bad source apart from a failed write: addAttachmentFiles() skips the attachment for the
// first, while an Error from copyFile() ends the whole package.
enum class CopyOutcome { copied, sourceUnreadable };

// Copies in chunks, so large attachments (movies) never sit in memory whole. A source that cannot be
// opened is reported as such; a failing write is an error.
Result<CopyOutcome> copyFile(const QString &source, const QString &destination)
{
    QFile input(source);
    // The isFile() test turns away folders and missing paths before anything is created at the
    // destination.
    if (!QFileInfo(source).isFile() || !input.open(QIODevice::ReadOnly))
        return CopyOutcome::sourceUnreadable;
    QSaveFile output(destination);
    if (!output.open(QIODevice::WriteOnly))
        return fileWriteError(destination, output.errorString());
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(copyChunkBytes);
        // An empty chunk alone doesn't prove a failure, so the error state decides. Returning here
        // drops the uncommitted output, and the part already copied never appears under the
        // destination name.
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError)
            return CopyOutcome::sourceUnreadable;
        if (!writeAllBytes(output, chunk))
            return fileWriteError(destination, output.errorString());
    }
    if (!commitSaveFile(output))
        return fileWriteError(destination, output.errorString());
    return CopyOutcome::copied;
}

// Every attachment character that carries a file or an image, with its position.
std::vector<std::pair<int, TextAttachment>> fileAttachments(const AttributedString &text)
{
    std::vector<std::pair<int, TextAttachment>> attachments;
    for (const auto &run : text.runsOf(TextAttributeKey::attachment)) {
        const TextAttachment *attachment = run.value ? std::get_if<TextAttachment>(&*run.value) : nullptr;
        if (!attachment || attachment->isPlaceholder())
            continue;
        if (attachment->contents().isEmpty() && attachment->filePath().isEmpty())
            continue;
        // One run can span several neighbouring attachment characters with equal values; each of
        // them gets its own entry and so its own file. Other characters in the run are passed
        // over.
        for (int index = run.range.location; index < run.range.end(); ++index) {
            if (text.string()[index] == QChar(packageAttachmentCharacter))
                attachments.emplace_back(index, *attachment);
        }
    }
    return attachments;
}

// Moves the finished package to the target: the old one away, the new one in, the old one removed. On
// failure the old one is put back.
Status swapIntoPlace(const QString &builtPath, const QString &targetPath)
{
    std::error_code error;
    const std::filesystem::path target = fileSystemPath(targetPath);
    std::optional<std::filesystem::path> old;
    // symlink_status() looks at a link itself, so a link at the target counts as existing even
    // when it points nowhere, and it is the link that is moved aside, not what it points to.
    if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
        // The old package stays in the same parent folder, so moving it is a plain rename, and the
        // UUID keeps its name from meeting another leftover.
        old = fileSystemPath(QFileInfo(targetPath).absolutePath() + QStringLiteral("/.rtfd-old-")
                             + QUuid::createUuid().toString(QUuid::WithoutBraces));
        std::filesystem::rename(target, *old, error);
        if (error)
            return writeError(
                targetPath,
                QStringLiteral("The existing package could not be moved aside: %1.").arg(systemMessage(error)));
    }
    std::filesystem::rename(fileSystemPath(builtPath), target, error);
    if (error) {
        const QString reason = systemMessage(error);
        if (old) {
            // A separate error code, so that the outcome of putting the old package back can't
            // replace the reason that is reported.
            std::error_code ignored;
            std::filesystem::rename(*old, target, ignored);
        }
        return writeError(targetPath, QStringLiteral("The new package could not be moved into place: %1.").arg(reason));
    }
    if (old) {
        // The new package is in place; a leftover of the old one is only untidy.
        std::error_code ignored;
        std::filesystem::remove_all(*old, ignored);
    }
    return {};
}

// Puts the file attachments of `piece` into `folder` under names not yet `taken`, and notes them (or those
// whose file could not be read) in `summary`. Gives the names by position in the piece.
Result<QHash<int, QString>> addAttachmentFiles(const AttributedString &piece, const QString &folder,
                                               QSet<QString> &taken, RtfdPackageWriter::Summary &summary)
{
    QHash<int, QString> names;
    for (const auto &[position, attachment] : fileAttachments(piece)) {
        // Cleaning comes before the uniqueness check, since two different names can become equal
        // by it: "a:b" and "a/b" both turn into "a_b", and the second is stored as "a_b 2".
        const QString name = uniqueName(RtfdPackageWriter::sanitizedFileName(proposedName(attachment)), taken);
        const QString destination = folder + u'/' + name;
        // Contents held in memory win over a file path when an attachment has both.
        if (!attachment.contents().isEmpty()) {
            if (const Status written = writeContents(destination, attachment.contents()); !written)
                return written.error();
        } else {
            const Result<CopyOutcome> copied = copyFile(attachment.filePath(), destination);
            if (!copied)
                return copied.error();
            if (*copied == CopyOutcome::sourceUnreadable) {
                summary.unreadableAttachments.append(proposedName(attachment));
                // No file was made under this name, so it is released for later attachments. The
                // position gets no entry in `names` either, which tells the RTF writer that the
                // package holds no file for it.
                taken.remove(name.toCaseFolded());
                continue;
            }
        }
        summary.attachmentFileNames.append(name);
        names.insert(position, name);
    }
    return names;
}

// Writes the package's files into `folder`: each piece's attachments and RTF as the piece comes, then the
// whole RTF as TXT.rtf. Until its header, which lists the fonts and colours the body used, can go in front
// of it, the body waits in a hidden file of the folder, removed when done.
Result<RtfdPackageWriter::Summary> fillPackage(const RtfdPackageWriter::TextSource &source, const QString &folder,
                                               const RtfWriter::Options &options)
{
    // Declared before the stream writer, which refers to it, so it is destroyed after that writer.
    // It is deleted when this function returns, before the folder is moved to the target.
    QTemporaryFile body(folder + QStringLiteral("/.body-XXXXXX"));
    if (!body.open())
        return fileWriteError(body.fileTemplate(), body.errorString());
    RtfStreamWriter rtf(body, options);
    RtfdPackageWriter::Summary summary;
    // Reserves the text file's name, so that an attachment called "txt.rtf" is stored as "txt
    // 2.rtf" and doesn't collide with the document.
    QSet<QString> taken{RtfdPackageWriter::textFileName.toCaseFolded()};
    // The sink refers to locals of this function, so the source may call it only until it returns.
    // An error returned from here is meant to end the source and come back as `given`.
    const Status given = source([&](const AttributedString &piece) -> Status {
        const Result<QHash<int, QString>> names = addAttachmentFiles(piece, folder, taken, summary);
        if (!names)
            return names.error();
        return rtf.append(piece, *names);
    });
    if (!given)
        return given.error();

    const QString textPath = folder + u'/' + RtfdPackageWriter::textFileName;
    QSaveFile text(textPath);
    if (!text.open(QIODevice::WriteOnly))
        return fileWriteError(textPath, text.errorString());
    if (const Status written = rtf.finish(text); !written)
        return written.error();
    if (!commitSaveFile(text))
        return fileWriteError(textPath, text.errorString());
    return summary;
}

} // namespace

RtfdPackageWriter::RtfdPackageWriter(RtfWriter::Options options) : options_(std::move(options)) {}

QString RtfdPackageWriter::sanitizedFileName(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar character : name) {
        const char16_t unit = character.unicode();
        // Control characters, DEL, both slashes and the colon are each replaced by one underscore,
        // so "a/b:c" becomes "a_b_c" and the length stays the same.
        const bool unsafe = unit < 0x20 || unit == 0x7F || unit == u'/' || unit == u'\\' || unit == u':';
        safe += unsafe ? QChar(u'_') : character;
    }
    safe = safe.trimmed();
    // No hidden files, no "." or "..", and no trailing dots, which some file systems drop.
    while (safe.startsWith(u'.'))
        safe.remove(0, 1);
    // Dots and spaces are removed in one loop because they can alternate: "x. ." ends as "x". A
    // name made of dots alone is empty by now and gets the generic name below.
    while (safe.endsWith(u'.') || safe.endsWith(u' '))
        safe.chop(1);
    if (safe.isEmpty())
        return QStringLiteral("Attachment");
    if (safe.size() > longestFileName) {
        const qsizetype dot = safe.lastIndexOf(u'.');
        const QString extension = dot > 0 && safe.size() - dot <= longestExtension ? safe.mid(dot) : QString();
        // Lengths are in UTF-16 units. A name of 130 units ending in ".pdf" keeps its first 116
        // plus the 4 of the extension, 120 in all. With at most 16 for the extension, the base has
        // at least 104 units, so back() has something to read.
        QString base = safe.left(longestFileName - extension.size());
        // The cut may fall inside a surrogate pair; the half left at the end would not be a valid
        // character.
        if (base.back().isHighSurrogate())
            base.chop(1);
        safe = base + extension;
    }
    return safe;
}

Result<RtfdPackageWriter::Summary> RtfdPackageWriter::write(const AttributedString &text,
                                                            const QString &packagePath) const
{
    // The whole text is given as a single piece, so both entry points share one path.
    return writePieces([&text](const TextSink &sink) { return sink(text); }, packagePath);
}

Result<RtfdPackageWriter::Summary> RtfdPackageWriter::writePieces(const TextSource &source,
                                                                  const QString &packagePath) const
{
    if (packagePath.isEmpty())
        return writeError(packagePath, QStringLiteral("No location was given."));
    // Cleaning drops a trailing slash. With "a/b.rtfd/" left as it is, the file name would be
    // empty and the parent would be the package itself.
    const QString targetPath = QDir::cleanPath(QFileInfo(packagePath).absoluteFilePath());
    const QString parentPath = QFileInfo(targetPath).absolutePath();
    if (!QFileInfo(parentPath).isDir())
        return writeError(targetPath, QStringLiteral("The folder “%1” does not exist.").arg(parentPath));

    // Made in the target's parent folder so that the final step can be a rename within one file
    // system.
    QTemporaryDir building(parentPath + QStringLiteral("/.rtfd-XXXXXX"));
    if (!building.isValid())
        return writeError(
            targetPath,
            QStringLiteral("A temporary folder could not be made beside it: %1.").arg(building.errorString()));
    // QTemporaryDir creates a folder only its owner can enter, and the rename would carry that
    // over to the finished package. This opens it for reading by others; writing stays with the
    // owner.
    QFile::setPermissions(building.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                               | QFileDevice::ExeOther);

    const Result<Summary> filled = fillPackage(source, building.path(), options_);
    // The inner error names a single file; its text becomes the reason in a message about the
    // package. swapIntoPlace() already words its errors that way, so they pass unchanged.
    if (!filled)
        return writeError(targetPath, filled.error().localizedDescription);
    if (const Status swapped = swapIntoPlace(building.path(), targetPath); !swapped)
        return swapped.error();
    // The folder now lives under the target name, so the temporary path is no longer this object's
    // to remove. On the earlier returns auto-removal is still on and clears the unfinished folder.
    building.setAutoRemove(false);
    return filled;
}

} // namespace qw
