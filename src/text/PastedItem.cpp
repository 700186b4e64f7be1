/*
 * Turns clipboard or drop data into one paragraph item attached to a text holder. An archived item
 * is tried first, and a picture is considered only when no archive type is offered and no text
 * comes with it. The outcome of a paste has three forms: no value leaves the data to the caller's
 * text paste, an error is to be shown, and a pointer is the attached item. Image bytes pass the
 * same check on each route before anything is attached, and an item or figure made before a later
 * step fails is deleted through its object context.
 */
#include "text/PastedItem.h"

#include "items/FigureImage.h"
#include "items/ImageFile.h"
#include "items/ItemArchive.h"
#include "items/PastedPicture.h"
#include "items/TextHolder.h"
#include "model/DataTable.h"
#include "model/Figure.h"
#include "model/FileReference.h"
#include "model/ItemProviderContext.h"
#include "model/Movie.h"
#include "model/OwningDocument.h"
#include "model/PDFObject.h"
#include "platform/ClipboardFormats.h"
#include "platform/Error.h"
#include "platform/store/ObjectContext.h"
#include "text/DroppedFile.h"
#include "text/PastedText.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <array>

namespace qw {

namespace {

// The order decides which item wins when several archives are offered: data with both a table and
// a figure archive gives the figure.
const std::array<ParagraphItemKind, 5> pasteKindOrder{ParagraphItemKind::figure, ParagraphItemKind::movie,
                                                      ParagraphItemKind::pdfObject, ParagraphItemKind::table,
                                                      ParagraphItemKind::fileReference};

QString pastedItemNoun(ParagraphItemKind kind)
{
    switch (kind) {
    case ParagraphItemKind::figure: return QStringLiteral("figure");
    case ParagraphItemKind::movie: return QStringLiteral("movie");
    case ParagraphItemKind::pdfObject: return QStringLiteral("pdf object");
    case ParagraphItemKind::table: return QStringLiteral("table");
    case ParagraphItemKind::fileReference: return QStringLiteral("file reference");
    }
    return {};
}

void attachToHolder(const TextHolder &holder, ParagraphItem *item, qint64 index)
{
    // The casts are unchecked, so kind() must agree with the object's real class. A kind without a
    // case here would be left unattached with no error.
    switch (item->kind()) {
    case ParagraphItemKind::figure: holder.attachFigure(static_cast<Figure *>(item), index); break;
    case ParagraphItemKind::movie: holder.attachMovie(static_cast<Movie *>(item), index); break;
    case ParagraphItemKind::pdfObject: holder.attachPDFObject(static_cast<PDFObject *>(item), index); break;
    case ParagraphItemKind::table: holder.attachTable(static_cast<DataTable *>(item), index); break;
    case ParagraphItemKind::fileReference:
        holder.attachFileReference(static_cast<FileReference *>(item), index);
        break;
    }
}

// Whether the data offers a picture and no text besides it: a spreadsheet offers a picture of its cells
// beside their text, which is what the user pastes into text.
bool offersPictureAlone(const QMimeData &data)
{
    return PastedPicture::format(data) && !PastedText::holdsText(data);
}

} // namespace

Error PastedItem::readingError(ParagraphItemKind kind)
{
    // Movies give 24 and PDF objects 43; figures, tables and file references share 21 and differ
    // only by the noun in the message.
    const int code = kind == ParagraphItemKind::movie ? 24 : kind == ParagraphItemKind::pdfObject ? 43 : 21;
    return customErrorWithDomain(quirewrightErrorDomain, code,
                                 QStringLiteral("The %1 could not be created from the copied data.").arg(pastedItemNoun(kind)));
}

Error PastedItem::holderError(ParagraphItemKind kind)
{
    const int code = kind == ParagraphItemKind::movie ? 23 : kind == ParagraphItemKind::pdfObject ? 42 : 22;
    return customErrorWithDomain(quirewrightErrorDomain, code,
                                 QStringLiteral("The %1 could not be inserted into the document.").arg(pastedItemNoun(kind)));
}

std::optional<ParagraphItemKind> PastedItem::archivedKind(const QMimeData &data)
{
    // Looks only at the offered types, not their bytes, so a kind found here may still turn out to
    // have empty data; paste() handles that.
    for (ParagraphItemKind kind : pasteKindOrder)
        if (data.hasFormat(ItemArchive::typeIdentifier(kind)))
            return kind;
    return std::nullopt;
}

bool PastedItem::canPaste(const QMimeData &data)
{
    // The archive test comes first and spares the picture test, which may have to parse RTF or
    // HTML to look for text.
    return archivedKind(data) || offersPictureAlone(data);
}

Status PastedItem::checkImageData(const QByteArray &bytes)
{
    if (const std::optional<QString> reason = ImageFile::refusal(bytes))
        return FigureImage::imageNotAddedError(*reason);
    return {};
}

Result<ParagraphItem *> PastedItem::pasteImage(const QByteArray &bytes, const TextHolder &holder, qint64 index,
                                               const QString &baseName)
{
    // Checked before the figure is attached, so refused bytes leave the text as it was.
    if (Status acceptable = checkImageData(bytes); !acceptable)
        return acceptable.error();
    Figure *figure = holder.attachFigure(nullptr, index);
    if (!figure)
        return holderError(ParagraphItemKind::figure);
    // The figure is already attached when its data is stored, so a failure here has to delete it
    // or an empty figure would stay behind.
    if (Status stored = FigureImage::storeImageData(figure, bytes, baseName); !stored) {
        if (ObjectContext *context = holder.context())
            (void)context->deleteObject(figure);
        return stored.error();
    }
    return static_cast<ParagraphItem *>(figure);
}

std::optional<Result<ParagraphItem *>> PastedItem::paste(const QMimeData &data, OwningDocument *document,
                                                         const std::optional<TextHolder> &holder, qint64 index)
{
    if (!document)
        return std::nullopt;
    if (const std::optional<ParagraphItemKind> kind = archivedKind(data)) {
        const QString type = ItemArchive::typeIdentifier(*kind);
        const QByteArray archive = data.data(type);
        // Offered without its data (too large for the window system to hand over, or gone): text beside it
        // is pasted instead; without any, the paste says that the clipboard could not be read.
        if (archive.isEmpty())
            return PastedText::canInsert(data) ? std::nullopt
                                               : std::optional(Result<ParagraphItem *>(ClipboardFormats::unreadableError()));
        // The lambda limits the receiving context to the read: it is gone before the result is
        // examined or the item attached.
        Result<ParagraphItem *> read = [&] {
            const ItemProviderContext receiving(document);
            return ItemArchive::objectWithItemProviderData(*kind, archive, type, &data);
        }();
        if (!read)
            return Result<ParagraphItem *>(readingError(*kind));
        ParagraphItem *item = *read;
        // The holder is tested only after reading, so an unreadable archive reports the reading
        // error even when there is no holder either.
        if (!holder) {
            if (ObjectContext *context = document->objectContext())
                (void)context->deleteObject(item);
            return Result<ParagraphItem *>(holderError(*kind));
        }
        attachToHolder(*holder, item, index);
        return Result<ParagraphItem *>(item);
    }
    // Reached only when no archive type is offered, since every path above returns: a failed
    // archive never falls back to a picture beside it.
    if (!offersPictureAlone(data))
        return std::nullopt;
    // Bytes that cannot be had become an empty array and go on; with a holder, both routes below
    // put them through checkImageData().
    const QByteArray picture = PastedPicture::bytes(data).value_or(QByteArray());
    if (!holder)
        return Result<ParagraphItem *>(holderError(ParagraphItemKind::figure));
    if (ImageFile::isPdfData(picture))
        return pastePdf(picture, *holder, index);
    return pasteImage(picture, *holder, index, QStringLiteral("image"));
}

Result<ParagraphItem *> PastedItem::pastePdf(const QByteArray &bytes, const TextHolder &holder, qint64 index)
{
    if (Status acceptable = checkImageData(bytes); !acceptable)
        return acceptable.error();
    // The folder and its file are removed when this method returns, so the path must not be kept
    // beyond the calls below.
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pasted.pdf"));
    QFile file(path);
    // A short write or a failed flush counts as failure, so a truncated PDF is never classified or
    // inserted.
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return readingError(ParagraphItemKind::pdfObject);
    file.close();
    // The figure takes the bytes from memory; the file serves only to classify them here.
    if (DroppedFile::classify(path) == DroppedFile::Kind::image)
        return pasteImage(bytes, holder, index, QStringLiteral("image"));
    return DroppedFile::insertPDF(holder, path, index);
}

} // namespace qw
