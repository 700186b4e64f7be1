#include "text/DroppedFile.h"

#include "items/FigureImage.h"
#include "items/FileReferenceFile.h"
#include "items/ImageFile.h"
#include "items/PictureReader.h"
#include "items/TextHolder.h"
#include "model/DocumentResources.h"
#include "model/FileReference.h"
#include "model/ItemResourceFile.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "model/OwningDocument.h"
#include "platform/MainQueue.h"
#include "platform/store/ObjectContext.h"
#include "text/PastedItem.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>
#include <QUrl>

namespace qw {

namespace {

// The first URL of the data's "text/uri-list", whose lines CR LF ends (RFC 2483); a line feed on its own
// belongs to the URL, as a file name may hold one.
QUrl firstListedUrl(const QMimeData &data)
{
    const QByteArray list = data.data(QStringLiteral("text/uri-list"));
    qsizetype start = 0;
    while (start < list.size()) {
        qsizetype end = list.indexOf("\r\n", start);
        if (end < 0)
            end = list.size();
        const QByteArray line = list.mid(start, end - start);
        start = end + 2;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Control characters stand raw in such a list; a URL holds them percent-encoded.
        QByteArray encoded;
        for (const char byte : line) {
            if (static_cast<unsigned char>(byte) < 0x20)
                encoded += QByteArray(1, byte).toPercentEncoding();
            else
                encoded += byte;
        }
        return QUrl::fromEncoded(encoded);
    }
    return {};
}

} // namespace

std::optional<QString> DroppedFile::localFilePath(const QMimeData &data)
{
    // One file per drop: the first. Qt splits the list at every line feed, so a file whose name holds one
    // is read from the list's own lines (which CR LF ends) first.
    const QList<QUrl> urls = data.urls();
    for (const QUrl &first : {firstListedUrl(data), urls.isEmpty() ? QUrl() : urls.constFirst()}) {
        if (!first.isLocalFile())
            continue;
        const QFileInfo file(first.toLocalFile());
        if (file.exists())
            return file.absoluteFilePath();
    }
    return std::nullopt;
}

DroppedFile::Kind DroppedFile::classify(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return Kind::other;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Kind::other;
    if (ImageFile::isPdfData(file.peek(1024)))
        return ImageFile::isOnePagePdf(path) ? Kind::image : Kind::pdf;
    // A picture too large to take is an image all the same: inserting it says why it is refused.
    if (PictureReader(path).isPicture())
        return Kind::image;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent);
    const QString name = type.name();
    if (name.startsWith(QLatin1String("video/")) || name.startsWith(QLatin1String("audio/")))
        return Kind::movie;
    return Kind::other;
}

QString DroppedFile::resourceName(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    QString base = info.completeBaseName();
    base.remove(QLatin1Char('/'));
    base.remove(QChar(0));
    const int room = maximumResourceNameLength - int(suffix.size()) - 1;
    if (base.size() > room)
        base.truncate(std::max(room, 1));
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = QStringLiteral("file");
    QString name = suffix.isEmpty() ? base : base + QLatin1Char('.') + suffix;
    if (name.size() > maximumResourceNameLength)
        name.truncate(maximumResourceNameLength);
    return ItemResourceFile::isUsableFileName(name) ? name : QStringLiteral("file");
}

ParagraphItem *DroppedFile::linkExternalFile(const TextHolder &holder, const QString &path, qint64 index)
{
    FileReference *reference = holder.attachFileReference(nullptr, index);
    if (reference)
        FileReferenceFile::setFile(reference, path);
    return reference;
}

ParagraphItem *DroppedFile::copyFileIntoDocument(const TextHolder &holder, OwningDocument &document,
                                                 const QString &path, qint64 index)
{
    DocumentResources *resources = document.resources();
    ObjectContext *context = document.objectContext();
    if (!resources || !context)
        return nullptr;
    const Result<DocumentResources::FilePair> pair = resources->newResourceURLs(resourceName(path));
    if (!pair || !resources->copyFileIntoResources(path, *pair))
        return linkExternalFile(holder, path, index);
    ParagraphItem *reference = linkExternalFile(holder, pair->packagePath, index);
    QPointer<ObjectContext> saved(context);
    postToMain(context, [saved] {
        if (saved)
            (void)saved->save();
    });
    return reference;
}

Result<ParagraphItem *> DroppedFile::insertImage(const TextHolder &holder, const QString &path, qint64 index)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FigureImage::imageNotAddedError(
            QStringLiteral("The file \"%1\" could not be read: %2.").arg(QFileInfo(path).fileName(), file.errorString()));
    // One byte past the limit is enough to refuse a file that grew since it was dropped.
    const QByteArray bytes = file.read(ImageFile::maximumDataBytes + 1);
    return PastedItem::pasteImage(bytes, holder, index, QFileInfo(resourceName(path)).completeBaseName());
}

// A PDF or movie file that cannot be read as one, or cannot be copied, is refused with the reason the
// Paragraph menu's insertion gives too.
Result<ParagraphItem *> DroppedFile::insertPDF(const TextHolder &holder, const QString &path, qint64 index)
{
    Result<PDFObject *> added = holder.addPDFFromFile(path, index);
    if (!added)
        return added.error();
    return Result<ParagraphItem *>(static_cast<ParagraphItem *>(*added));
}

Result<ParagraphItem *> DroppedFile::insertMovie(const TextHolder &holder, const QString &path, qint64 index)
{
    Result<Movie *> added = holder.addMovieFromFile(path, index);
    if (!added)
        return added.error();
    return Result<ParagraphItem *>(static_cast<ParagraphItem *>(*added));
}

} // namespace qw
