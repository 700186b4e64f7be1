#pragma once

#include "items/ItemArchive.h"

#include <QMimeData>
#include <QStringList>

#include <memory>
#include <optional>

namespace qw {

// The clipboard and drag-and-drop side of paragraph items: an item's archive (ItemArchive, TableArchive)
// as QMimeData under its kind's MIME type, and the reading of such data into the document of the current
// ItemProviderContext. Whatever the clipboard holds may come from any program: it is read with the strict,
// bounded decoders and refused on the first thing that is off.
//
//     std::unique_ptr<QMimeData> data = ItemPasteboard::mimeData(*figure);   // copy or drag
//     ItemProviderContext receiving(document);                              // paste or drop
//     Result<ParagraphItem *> pasted = ItemPasteboard::read(*data);
//     if (pasted) TextHolder(paragraph).attachFigure(...);
class ItemPasteboard
{
public:
    // The MIME types of the five kinds, in the order of ParagraphItem::allKinds().
    static QStringList typeIdentifiers();

    // Puts the item's archive under its type; gives the writer's error (the data may be there as well). The
    // data keeps the item's file for as long as it lives (CopiedItemFiles), for its pastes.
    static std::optional<Error> write(const ParagraphItem &item, QMimeData &mimeData);
    static std::unique_ptr<QMimeData> mimeData(const ParagraphItem &item);

    // The first item kind whose type the data holds.
    static std::optional<ParagraphItemKind> itemKind(const QMimeData &mimeData);
    static bool canRead(const QMimeData &mimeData) { return itemKind(mimeData).has_value(); }

    // A new item from the data of the first item type the data holds, with the file the data kept when this
    // run wrote it; fails as the kind's reader does, and with the wrong-type error of the figure reader when
    // the data holds no item type at all.
    static Result<ParagraphItem *> read(const QMimeData &mimeData);
};

} // namespace qw
