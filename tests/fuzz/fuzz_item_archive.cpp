// Item archives pasted or dropped from the clipboard: the first byte chooses the reader (PDF object, figure,
// movie, file reference), the rest is the archive. Any bytes give a new item of that kind or a clean error;
// an item is only ever made with a value of its attribute's type, and no file is ever copied (the document
// has no resources, and no open document's resources can be named).

#include "items/ItemArchive.h"
#include "model/DocumentModel.h"
#include "model/ItemProviderContext.h"
#include "model/OwningDocument.h"
#include "platform/store/ObjectContext.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const qw::ParagraphItemKind kinds[] = {qw::ParagraphItemKind::pdfObject, qw::ParagraphItemKind::figure,
                                                  qw::ParagraphItemKind::movie, qw::ParagraphItemKind::fileReference};
    const qw::ParagraphItemKind kind = kinds[data[0] % 4];
    const QByteArray archive(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    // A fresh document for each input, so nothing piles up between runs.
    qw::ObjectContext context(qw::DocumentModel::shared());
    qw::OwningDocument document;
    document.setObjectContext(&context);
    const qw::ItemProviderContext receiving(&document);
    qw::Result<qw::ParagraphItem *> read =
        qw::ItemArchive::objectWithItemProviderData(kind, archive, qw::ItemArchive::typeIdentifier(kind));
    if (read) {
        qw::ParagraphItem *item = *read;
        if (!item || item->kind() != kind || (!item->resourceFileKey().isEmpty() && item->value(item->resourceFileKey()).isValid()))
            __builtin_trap();
        (void)item->frameValue();
        (void)item->legend();
    }
    return 0;
}
