/*
 * Packs a paragraph item into archive bytes and builds a new item from such bytes in the current
 * document. Tables are handed to TableArchive before anything else; the other kinds share one
 * path, and traits() supplies the keys, wording and error codes in which they differ. Writing
 * joins the encoded attributes with the entity name and, for kinds with a file, its path. Reading
 * checks the archive first, copies the file next and inserts the item last, so a rejected archive
 * adds no object. ItemProviderContext must be set before such a read.
 */
#include "items/ItemArchive.h"

#include "items/FigureImage.h"
#include "items/ItemArchiveFormat.h"
#include "items/MovieFile.h"
#include "items/PastedResourceFile.h"
#include "items/PdfFile.h"
#include "items/TableArchive.h"
#include "model/DataTable.h"
#include "model/Figure.h"
#include "model/ItemProviderContext.h"
#include "model/ItemResourceFile.h"
#include "model/Movie.h"
#include "model/OwningDocument.h"
#include "model/PDFObject.h"
#include "platform/MainQueue.h"
#include "platform/store/ObjectModel.h"

namespace qw {

namespace {

// Where each kind's archives and errors differ.
struct KindTraits
{
    QString noun;     // in messages: "pdf object"
    QString pathKey;  // the identity value holding the resource file's path; empty without a file
    QString fileNoun; // "pdf file"
    // The initialisers in traits() are positional, so a code added or moved here must be added or
    // moved in each of its rows.
    int notEncodable, archivingFailed, noContext, wrongType, noStore, unreadable, noRoot, wrongShape, wrongEntity,
        fileNotCopied;
    QString noRootMessage; // empty: the unreadable message
};

KindTraits traits(ParagraphItemKind kind)
{
    switch (kind) {
    case ParagraphItemKind::pdfObject:
        return {QStringLiteral("pdf object"), QStringLiteral("pdfFilePath"), QStringLiteral("pdf file"),
                32, 33, 34, 35, 36, 37, 38, 39, 40, 41, {}};
    case ParagraphItemKind::figure:
        return {QStringLiteral("figure"), QStringLiteral("imageFilePath"), QStringLiteral("image file"),
                12, 13, 14, 15, 16, 17, 17, 17, 17, 18, {}};
    case ParagraphItemKind::movie:
        return {QStringLiteral("movie"), QStringLiteral("movieFilePath"), QStringLiteral("movie file"),
                23, 24, 25, 26, 27, 28, 29, 28, 30, 31, QStringLiteral("The movies's data could not be decoded.")};
    // archive() and objectWithItemProviderData() turn to TableArchive before asking for traits, so
    // the table case merely completes the switch and shares the file reference's row.
    case ParagraphItemKind::fileReference:
    case ParagraphItemKind::table:
        break;
    }
    // The empty path key marks a kind without a resource file: no path is written beside the
    // entity name, and the reader skips the copy step, so the last code, 0, is not reported.
    return {QStringLiteral("file reference"), {}, {}, 12, 13, 14, 15, 16, 17, 17, 17, 17, 0, {}};
}

Error itemError(int code, const QString &message)
{
    return customErrorWithDomain(quirewrightErrorDomain, code, message);
}

QString resourceFileKey(ParagraphItemKind kind)
{
    switch (kind) {
    case ParagraphItemKind::pdfObject: return QStringLiteral("pdfFileName");
    case ParagraphItemKind::figure: return QStringLiteral("imageFileName");
    case ParagraphItemKind::movie: return QStringLiteral("movieFileName");
    case ParagraphItemKind::fileReference:
    case ParagraphItemKind::table: break;
    }
    return {};
}

// The stored file name belongs to the source document. Leaving it out when writing and rejecting
// it when reading means that the new item gets a name only from its own copy, through
// storeFileName().
QStringList excludedKeys(ParagraphItemKind kind)
{
    const QString fileKey = resourceFileKey(kind);
    return fileKey.isEmpty() ? QStringList{} : QStringList{fileKey};
}

// Gives the new item its copied file the way each kind stores a new file name.
void storeFileName(ParagraphItem *item, const QString &name)
{
    if (auto *pdfObject = dynamic_cast<PDFObject *>(item))
        PdfFile::storePDFFileName(pdfObject, name);
    else if (auto *figure = dynamic_cast<Figure *>(item))
        FigureImage::storeImageFileName(figure, name);
    else if (auto *movie = dynamic_cast<Movie *>(item))
        MovieFile::storeMovieFileName(movie, name);
}

} // namespace

QString ItemArchive::typeIdentifier(ParagraphItemKind kind)
{
    switch (kind) {
    case ParagraphItemKind::table: return QStringLiteral("application/x-quirewright-data-table");
    case ParagraphItemKind::figure: return QStringLiteral("application/x-quirewright-figure");
    case ParagraphItemKind::movie: return QStringLiteral("application/x-quirewright-movie");
    case ParagraphItemKind::pdfObject: return QStringLiteral("application/x-quirewright-pdf-object");
    case ParagraphItemKind::fileReference: return QStringLiteral("application/x-quirewright-file-reference");
    }
    return {};
}

ArchiveWriting ItemArchive::archive(const ParagraphItem &item)
{
    const ParagraphItemKind kind = item.kind();
    if (kind == ParagraphItemKind::table)
        return TableArchive::archive(static_cast<const DataTable &>(item));
    const KindTraits kindTraits = traits(kind);
    // The attributes come first because a failure here replaces the whole archive: one attribute
    // that cannot be encoded yields an empty dictionary and the error, not a partial copy of the
    // item's values.
    const std::optional<KeyedArchive> values = ItemArchiveFormat::encodeAttributes(item, excludedKeys(kind));
    if (!values) {
        const QString message =
            QStringLiteral("Error when converting a %1 into data. Some attributes could not be encoded.").arg(kindTraits.noun);
        return {KeyedArchive().encoded(), itemError(kindTraits.notEncodable, message)};
    }
    // The qualified call asks the object for its own entity name, as distinct from
    // ParagraphItem::entityName(kind), with which the reader compares it.
    ItemArchiveFormat::IdentityValues identity{{ItemArchiveFormat::entityNameKey, item.ManagedObject::entityName()}};
    if (!kindTraits.pathKey.isEmpty())
        identity.insert(kindTraits.pathKey, ItemResourceFile::filePath(&item));
    return {ItemArchiveFormat::root(*values, identity).encoded(), std::nullopt};
}

// The order of the checks decides which error is reported: data of the wrong type read without a
// context gives the missing context error, 34 for a PDF object, not 35.
Result<ParagraphItem *> ItemArchive::objectWithItemProviderData(ParagraphItemKind kind, const QByteArray &data,
                                                                const QString &typeIdentifier, const QMimeData *offeredIn)
{
    if (kind == ParagraphItemKind::table) {
        Result<DataTable *> table = TableArchive::objectWithItemProviderData(data, typeIdentifier);
        if (!table)
            return table.error();
        return static_cast<ParagraphItem *>(*table);
    }
    const KindTraits kindTraits = traits(kind);
    OwningDocument *document = ItemProviderContext::current();
    if (!document)
        return itemError(kindTraits.noContext, ItemArchiveFormat::missingContextMessage());
    if (typeIdentifier != ItemArchive::typeIdentifier(kind))
        return itemError(kindTraits.wrongType, ItemArchiveFormat::wrongTypeMessage(typeIdentifier));
    ObjectContext *context = document->objectContext();
    if (!context)
        return itemError(kindTraits.noStore,
                         QStringLiteral("The document store to create the %1 could not be found.").arg(kindTraits.noun));

    const QString unreadableMessage = QStringLiteral("The %1's data could not be decoded.").arg(kindTraits.noun);
    const std::variant<ItemArchiveFormat::Root, ItemArchiveFormat::ReadFailure> read = ItemArchiveFormat::readRoot(data);
    // For a PDF object the three failures give 37, 38 and 39. A movie uses 28 for both unreadable
    // data and a wrong shape, and 29 with its own message for a missing root; figures and file
    // references give 17 throughout.
    if (const auto *failure = std::get_if<ItemArchiveFormat::ReadFailure>(&read)) {
        switch (*failure) {
        case ItemArchiveFormat::ReadFailure::unreadable: return itemError(kindTraits.unreadable, unreadableMessage);
        case ItemArchiveFormat::ReadFailure::noRoot:
            return itemError(kindTraits.noRoot, kindTraits.noRootMessage.isEmpty() ? unreadableMessage : kindTraits.noRootMessage);
        case ItemArchiveFormat::ReadFailure::wrongShape: break;
        }
        return itemError(kindTraits.wrongShape, unreadableMessage);
    }
    const ItemArchiveFormat::Root &root = std::get<ItemArchiveFormat::Root>(read);
    const QString entityName = ParagraphItem::entityName(kind);
    // Being offered under the right type is not enough: the archive itself must name the kind's
    // entity, and one with an empty name is rejected as well.
    if (root.entityName().isEmpty() || root.entityName() != entityName)
        return itemError(kindTraits.wrongEntity, ItemArchiveFormat::wrongClassMessage(root.entityName()));
    // Only the entity name and the kind's own file path may stand beside each other.
    const QStringList allowedIdentity = kindTraits.pathKey.isEmpty()
                                            ? QStringList{ItemArchiveFormat::entityNameKey}
                                            : QStringList{ItemArchiveFormat::entityNameKey, kindTraits.pathKey};
    // An extra key fails the read, but a missing path does not: `path` below is then empty and the
    // item is made without a file.
    for (const QString &key : root.identityValues.keys()) {
        if (!allowedIdentity.contains(key))
            return itemError(kindTraits.wrongShape, unreadableMessage);
    }
    const EntityDescription *entity = context->model().entity(entityName);
    // The check needs only the model's description of the entity, so bad attributes are found
    // before a file is copied or an object inserted. An entity that the model lacks ends as a
    // wrong shape too.
    const std::optional<ItemArchiveFormat::CheckedAttributes> attributes =
        entity ? ItemArchiveFormat::checkAttributes(root.attributeValues, *entity, excludedKeys(kind)) : std::nullopt;
    if (!attributes)
        return itemError(kindTraits.wrongShape, unreadableMessage);

    // The file first: a refused or failed copy leaves the document without any new object.
    const QString path = kindTraits.pathKey.isEmpty() ? QString() : root.identityValues.value(kindTraits.pathKey);
    std::optional<QString> copiedName;
    if (!path.isEmpty()) {
        Result<QString> copied = PastedResourceFile::copyIntoDocument(path, offeredIn, *document, kindTraits.fileNotCopied, kindTraits.fileNoun);
        if (!copied)
            return copied.error();
        copiedName = *copied;
    }

    auto *item = dynamic_cast<ParagraphItem *>(context->insert(entityName));
    if (!item)
        return itemError(kindTraits.noStore,
                         QStringLiteral("The document store to create the %1 could not be found.").arg(kindTraits.noun));
    ItemArchiveFormat::applyAttributes(*attributes, *item);
    // Without a copied file no save is posted here; the new object is left in the context for a
    // later save.
    if (!copiedName)
        return item;
    storeFileName(item, *copiedName);
    // The copied file and the item reach the store together; a failed save is left to the next one.
    postToMain(context, [context] { (void)context->save(); });
    return item;
}

} // namespace qw
