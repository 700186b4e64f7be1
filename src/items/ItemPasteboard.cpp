#include "items/ItemPasteboard.h"

#include "items/CopiedItemFiles.h"
#include "items/PastedResourceFile.h"
#include "model/ItemResourceFile.h"

#include <QDebug>

namespace qw {

namespace {

// The copy keeps the item's file, so that pasting it gives the item as it was copied once the file has left
// the document or another file has taken its name. Only a file the document really holds is kept: a hostile
// package's link out of its resources is never followed.
void keepCopiedFile(const ParagraphItem &item, const QMimeData &copy)
{
    CopiedItemFiles *copiedFiles = CopiedItemFiles::current();
    const QString archivedPath = copiedFiles ? ItemResourceFile::filePath(&item) : QString();
    const std::optional<QString> resource = PastedResourceFile::openDocumentResource(archivedPath);
    if (!resource)
        return;
    // The copy itself goes ahead: the paste then finds the file while its document still holds it.
    if (Status kept = copiedFiles->keep(copy, archivedPath, *resource); !kept)
        qWarning().noquote() << kept.error().localizedDescription;
}

} // namespace

QStringList ItemPasteboard::typeIdentifiers()
{
    QStringList types;
    for (ParagraphItemKind kind : ParagraphItem::allKinds())
        types.append(ItemArchive::typeIdentifier(kind));
    return types;
}

std::optional<Error> ItemPasteboard::write(const ParagraphItem &item, QMimeData &mimeData)
{
    ArchiveWriting written = ItemArchive::archive(item);
    if (written.data) {
        mimeData.setData(ItemArchive::typeIdentifier(item.kind()), *written.data);
        keepCopiedFile(item, mimeData);
    }
    return written.error;
}

std::unique_ptr<QMimeData> ItemPasteboard::mimeData(const ParagraphItem &item)
{
    auto data = std::make_unique<QMimeData>();
    (void)write(item, *data);
    return data;
}

std::optional<ParagraphItemKind> ItemPasteboard::itemKind(const QMimeData &mimeData)
{
    for (ParagraphItemKind kind : ParagraphItem::allKinds()) {
        if (mimeData.hasFormat(ItemArchive::typeIdentifier(kind)))
            return kind;
    }
    return std::nullopt;
}

Result<ParagraphItem *> ItemPasteboard::read(const QMimeData &mimeData)
{
    const std::optional<ParagraphItemKind> kind = itemKind(mimeData);
    if (!kind) {
        const QStringList formats = mimeData.formats();
        return ItemArchive::objectWithItemProviderData(ParagraphItemKind::figure, {},
                                                       formats.isEmpty() ? QString() : formats.constFirst());
    }
    const QString type = ItemArchive::typeIdentifier(*kind);
    return ItemArchive::objectWithItemProviderData(*kind, mimeData.data(type), type, &mimeData);
}

} // namespace qw
