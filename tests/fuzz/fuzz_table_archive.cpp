// Table archives pasted or dropped from the clipboard: the first byte chooses the reader (the table, or the
// nested readers of a row, a cell or a header cell), the rest is the archive. Any bytes give complete new
// objects or a clean error that leaves nothing behind.

#include "items/ItemArchive.h"
#include "items/TableArchive.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/DocumentModel.h"
#include "model/ItemProviderContext.h"
#include "model/OwningDocument.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "platform/store/ObjectContext.h"

#include <cstddef>
#include <cstdint>

namespace {

qsizetype objectCount(const qw::ObjectContext &context)
{
    qsizetype total = 0;
    for (const QString &entity : {qw::EntityName::dataTable, qw::EntityName::dataTableRow, qw::EntityName::tableCell,
                                  qw::EntityName::tableHeaderCell}) {
        qw::Result<QList<qw::ManagedObject *>> objects = context.fetch(qw::FetchRequest(entity));
        total += objects ? objects->size() : 0;
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray archive(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    qw::ObjectContext context(qw::DocumentModel::shared());
    qw::OwningDocument document;
    document.setObjectContext(&context);
    const qw::ItemProviderContext receiving(&document);

    bool ok = false;
    switch (data[0] % 4) {
    case 0: {
        qw::Result<qw::DataTable *> table = qw::TableArchive::objectWithItemProviderData(
            archive, qw::ItemArchive::typeIdentifier(qw::ParagraphItemKind::table));
        if (table) {
            // Every row has its cells, every cell its row.
            for (const qw::DataTableRow *row : (*table)->rows())
                for (const qw::TableCell *cell : row->cells())
                    if (cell->tableRow() != row)
                        __builtin_trap();
        }
        ok = table.ok();
        break;
    }
    case 1: ok = qw::TableArchive::rowWithArchiveData(archive, &document).ok(); break;
    case 2: ok = qw::TableArchive::cellWithArchiveData(archive, &document).ok(); break;
    default: ok = qw::TableArchive::headerCellWithArchiveData(archive, &document).ok(); break;
    }
    if (!ok && objectCount(context) != 0)
        __builtin_trap();
    return 0;
}
