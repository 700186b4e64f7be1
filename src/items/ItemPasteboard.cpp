#include "items/ItemPasteboard.h"

namespace qw {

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
    if (written.data)
        mimeData.setData(ItemArchive::typeIdentifier(item.kind()), *written.data);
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
    return ItemArchive::objectWithItemProviderData(*kind, mimeData.data(type), type);
}

} // namespace qw
