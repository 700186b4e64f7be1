/*
 * Turns a data table with its rows, cells and header cells into nested keyed archives and back.
 * Writing works from the inside out: cells go into rows, rows and header cells go into the table,
 * and each level is wrapped with its entity name. Reading has two phases: the archives are first
 * checked against the object model and held as plain values, and only then are objects inserted
 * and linked. Single rows, cells and header cells go through the same helpers, but take their
 * document as an argument where the table takes it from the current ItemProviderContext.
 */
#include "items/TableArchive.h"

#include "items/ItemArchiveFormat.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/ItemProviderContext.h"
#include "model/OwningDocument.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/ObjectModel.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace qw {

namespace {

// The table's own errors.
const QString tableDataMessage = QStringLiteral("The data table object's data could not be decoded.");

Error archiveError(int code, const QString &message)
{
    return customErrorWithDomain(quirewrightErrorDomain, code, message);
}

// The three kinds of nested archive.
enum class Part { row, cell, headerCell };

// The switch has no default case, so a compiler can warn when a new Part is added without its
// noun.
QString noun(Part part)
{
    switch (part) {
    case Part::row: return QStringLiteral("table row");
    case Part::cell: return QStringLiteral("table cell");
    case Part::headerCell: return QStringLiteral("table header cell");
    }
    return {};
}

// Used on reading only: checkPart compares the archive's entity name with this one, and make
// inserts the object under it.
QString entityName(Part part)
{
    switch (part) {
    case Part::row: return EntityName::dataTableRow;
    case Part::cell: return EntityName::tableCell;
    case Part::headerCell: return EntityName::tableHeaderCell;
    }
    return {};
}

Error notEncodable(Part part)
{
    return archiveError(44, QStringLiteral("Error when converting a %1 into data. Some attributes could not be encoded.").arg(noun(part)));
}

Error noStore(Part part)
{
    return archiveError(48, QStringLiteral("The document store to create the %1 could not be found.").arg(noun(part)));
}

// The caller picks the code: 49 and 50 come from rootOf alone, while 51 also comes from the later
// shape checks in checkPart and checkRow.
Error undecodable(Part part, int code)
{
    return archiveError(code, QStringLiteral("The %1's data could not be decoded.").arg(noun(part)));
}

// A nested archive that passed every check, ready to become an object.
struct CheckedPart
{
    QString entityName;
    ItemArchiveFormat::CheckedAttributes attributes;
};

// Holds a row with its cells until all checks are done. The order is the row's "rowIndex" or,
// without one, its place in the list; it only serves to sort the rows and is not stored on the
// object.
struct CheckedRow
{
    CheckedPart row;
    QList<CheckedPart> cells;
    qint64 order = 0;
};

// Turns the outcome of a read into a Result that carries the part's own error. The wrongShape case
// leaves the switch to share the last return, so a failure of any kind ends in an error.
Result<ItemArchiveFormat::Root> rootOf(Part part, const std::variant<ItemArchiveFormat::Root, ItemArchiveFormat::ReadFailure> &read)
{
    if (const auto *root = std::get_if<ItemArchiveFormat::Root>(&read))
        return *root;
    switch (std::get<ItemArchiveFormat::ReadFailure>(read)) {
    case ItemArchiveFormat::ReadFailure::unreadable: return undecodable(part, 49);
    case ItemArchiveFormat::ReadFailure::noRoot: return undecodable(part, 50);
    case ItemArchiveFormat::ReadFailure::wrongShape: break;
    }
    return undecodable(part, 51);
}

// Checks one nested archive's identity and attributes; `values` is its "attributeValues" without the
// entries the caller took out.
Result<CheckedPart> checkPart(Part part, const ItemArchiveFormat::Root &root, const KeyedArchive &values,
                              const ObjectModel &model)
{
    if (root.entityName().isEmpty() || root.entityName() != entityName(part))
        return archiveError(52, ItemArchiveFormat::wrongClassMessage(root.entityName()));
    // The writers here give root() exactly one identity entry, the entity name, so any other
    // number means the archive has the wrong shape.
    if (root.identityValues.size() != 1)
        return undecodable(part, 51);
    const EntityDescription *entity = model.entity(entityName(part));
    // An entity that the model does not know ends up the same as attributes that fail their check:
    // both leave this empty and give error 51.
    std::optional<ItemArchiveFormat::CheckedAttributes> attributes =
        entity ? ItemArchiveFormat::checkAttributes(values, *entity, {}) : std::nullopt;
    if (!attributes)
        return undecodable(part, 51);
    return CheckedPart{entityName(part), std::move(*attributes)};
}

// For cells and header cells, which nest no further archives, so their attribute values go to
// checkPart as they were read.
Result<CheckedPart> checkSimplePart(Part part, const KeyedArchive &archive, const ObjectModel &model)
{
    Result<ItemArchiveFormat::Root> root = rootOf(part, ItemArchiveFormat::readRoot(archive));
    if (!root)
        return root.error();
    return checkPart(part, *root, root->attributeValues, model);
}

// Works on a copy of the row's values: it takes out the cell list and the index, checks what is
// left as the row's attributes, and then checks the cells one after another. The first cell that
// fails ends the whole row with that cell's error. `position` is the order to use when the archive
// names none.
Result<CheckedRow> checkRow(const ItemArchiveFormat::Root &root, const ObjectModel &model, qint64 position)
{
    KeyedArchive values = root.attributeValues;
    QList<KeyedArchive> cellArchives;
    if (values.contains(TableArchive::tableCellsKey)) {
        const std::optional<QList<KeyedArchive>> cells = values.archiveList(TableArchive::tableCellsKey);
        if (!cells)
            return undecodable(Part::row, 51);
        cellArchives = *cells;
        // Taken out so that the list does not reach checkPart as if it were one of the row's
        // attributes; the index below is taken out for the same reason.
        values.remove(TableArchive::tableCellsKey);
    }
    CheckedRow checked;
    checked.order = position;
    if (values.contains(TableArchive::rowIndexKey)) {
        const std::optional<qint64> index = values.integer(TableArchive::rowIndexKey);
        // An index that is present but not an integer is refused; the position stands in only for
        // a missing one.
        if (!index)
            return undecodable(Part::row, 51);
        checked.order = *index;
        values.remove(TableArchive::rowIndexKey);
    }
    Result<CheckedPart> row = checkPart(Part::row, root, values, model);
    if (!row)
        return row.error();
    checked.row = std::move(*row);
    for (const KeyedArchive &cellArchive : std::as_const(cellArchives)) {
        Result<CheckedPart> cell = checkSimplePart(Part::cell, cellArchive, model);
        if (!cell)
            return cell.error();
        checked.cells.append(std::move(*cell));
    }
    return checked;
}

// Making the objects: nothing here can fail once the archives were checked.
template<typename T>
T *make(const CheckedPart &part, ObjectContext &context)
{
    // The attributes go onto the new object before the caller links it, so a cell, row or header
    // cell joins its owner with its values already set. The result is null when the context
    // inserts nothing, and the callers test for that.
    auto *object = context.insert<T>(part.entityName);
    if (object)
        ItemArchiveFormat::applyAttributes(part.attributes, *object);
    return object;
}

// Makes the row before its cells, since each cell needs it as owner; without a row no cell is
// made. The cells join in archive order, which for a row written here is the order of row.cells().
DataTableRow *makeRow(const CheckedRow &checked, ObjectContext &context)
{
    DataTableRow *row = make<DataTableRow>(checked.row, context);
    if (!row)
        return nullptr;
    for (const CheckedPart &cellPart : checked.cells) {
        if (TableCell *cell = make<TableCell>(cellPart, context))
            cell->setTableRow(row);
    }
    return row;
}

// Folds a null document and a document without a context into one null, which the callers report
// as error 48.
ObjectContext *contextOf(OwningDocument *document)
{
    return document ? document->objectContext() : nullptr;
}

// Writes an object that nests no archives. The entity name goes into the identity values, apart
// from the attributes, and is what checkPart compares when the archive is read back.
template<typename T>
Result<KeyedArchive> simpleArchive(Part part, const T &object)
{
    const std::optional<KeyedArchive> values = ItemArchiveFormat::encodeAttributes(object, {});
    if (!values)
        return notEncodable(part);
    return ItemArchiveFormat::root(*values, {{ItemArchiveFormat::entityNameKey, object.ManagedObject::entityName()}});
}

// Passes the error of a failed archive on unchanged, so the archiveData functions report the same
// errors as the nested archives do.
Result<QByteArray> encodedData(const Result<KeyedArchive> &archive)
{
    if (!archive)
        return archive.error();
    return archive->encoded();
}

// Goes through context, root, check and insertion in that order, so data that fails a check adds
// nothing to the context. Error 48 stands both for a missing context and for an insertion that
// gives no object.
template<typename T>
Result<T *> simpleWithArchiveData(Part part, const QByteArray &data, OwningDocument *document)
{
    ObjectContext *context = contextOf(document);
    if (!context)
        return noStore(part);
    Result<ItemArchiveFormat::Root> root = rootOf(part, ItemArchiveFormat::readRoot(data));
    if (!root)
        return root.error();
    Result<CheckedPart> checked = checkPart(part, *root, root->attributeValues, context->model());
    if (!checked)
        return checked.error();
    T *object = make<T>(*checked, *context);
    if (!object)
        return noStore(part);
    return object;
}

} // namespace

Result<KeyedArchive> TableArchive::cellArchive(const TableCell &cell)
{
    return simpleArchive(Part::cell, cell);
}

Result<KeyedArchive> TableArchive::headerCellArchive(const TableHeaderCell &headerCell)
{
    return simpleArchive(Part::headerCell, headerCell);
}

// Only a row written as part of a whole table is given an index; archiveData leaves it out, as a
// single row has no neighbours to be ordered among.
Result<KeyedArchive> TableArchive::rowArchive(const DataTableRow &row, std::optional<qint64> rowIndex)
{
    std::optional<KeyedArchive> values = ItemArchiveFormat::encodeAttributes(row, {});
    if (!values)
        return notEncodable(Part::row);
    QList<KeyedArchive> cells;
    for (const TableCell *cell : row.cells()) {
        Result<KeyedArchive> archived = cellArchive(*cell);
        // The first cell that cannot be written fails the row with its own error.
        if (!archived)
            return archived.error();
        cells.append(*archived);
    }
    // Written even when the row has no cells, although reading accepts a row without this key too.
    values->setArchiveList(tableCellsKey, cells);
    if (rowIndex)
        values->setValue(rowIndexKey, ArchiveValue(*rowIndex));
    return ItemArchiveFormat::root(*values, {{ItemArchiveFormat::entityNameKey, row.ManagedObject::entityName()}});
}

Result<QByteArray> TableArchive::archiveData(const DataTableRow &row) { return encodedData(rowArchive(row)); }
Result<QByteArray> TableArchive::archiveData(const TableCell &cell) { return encodedData(cellArchive(cell)); }
Result<QByteArray> TableArchive::archiveData(const TableHeaderCell &headerCell) { return encodedData(headerCellArchive(headerCell)); }

// Writes as much of the table as can be written. A row or header cell that fails is left out and
// its error collected, so the result may carry both usable data and an error. Only a failure of
// the table's own attributes stops the writing at once.
ArchiveWriting TableArchive::archive(const DataTable &table)
{
    std::optional<KeyedArchive> values = ItemArchiveFormat::encodeAttributes(table, {});
    if (!values) {
        // The data is then an empty archive without a root, so the error is what tells the caller
        // that nothing of the table was written.
        return {KeyedArchive().encoded(),
                archiveError(32, QStringLiteral("Error when converting a data table into data. Some attributes could not be encoded."))};
    }
    std::vector<Error> errors;
    QList<KeyedArchive> rows;
    const QList<DataTableRow *> tableRows = table.rows();
    for (qsizetype index = 0; index < tableRows.size(); ++index) {
        // The index counts the failed rows as well. If the second of three rows fails, the others
        // carry 0 and 2; the gap does no harm, because reading only compares the indexes.
        Result<KeyedArchive> archived = rowArchive(*tableRows.at(index), index);
        if (archived)
            rows.append(*archived);
        else
            errors.push_back(archived.error());
    }
    QList<KeyedArchive> headers;
    for (const TableHeaderCell *header : table.headerCells()) {
        Result<KeyedArchive> archived = headerCellArchive(*header);
        if (archived)
            headers.append(*archived);
        else
            errors.push_back(archived.error());
    }
    values->setArchiveList(tableRowsKey, rows);
    values->setArchiveList(tableHeaderCellsKey, headers);

    std::optional<Error> error;
    // A single failure is named in the message itself, while several are combined into one error.
    // Both have code 53, and without failures the error stays empty.
    if (errors.size() == 1) {
        error = archiveError(53, QStringLiteral("An error occurred while copying a table. Reason: ") +
                                     errors.front().localizedDescription);
    } else if (errors.size() > 1) {
        error = customErrorFromErrors(errors, 53, QStringLiteral("Several errors occurred while copying a table."));
    }
    return {ItemArchiveFormat::root(*values, {{ItemArchiveFormat::entityNameKey, table.ManagedObject::entityName()}}).encoded(), error};
}

// Checks the context, the type, the root, the table's attributes, the header cells and the rows,
// in that order, and inserts objects only after the last of these checks. The new table is not
// given to a paragraph or note here; that is left to the caller.
Result<DataTable *> TableArchive::objectWithItemProviderData(const QByteArray &data, const QString &typeIdentifier)
{
    OwningDocument *document = ItemProviderContext::current();
    if (!document)
        return archiveError(34, ItemArchiveFormat::missingContextMessage());
    // Compared before the data is read, so data offered under another type is turned away without
    // being decoded.
    if (typeIdentifier != ItemArchive::typeIdentifier(ParagraphItemKind::table))
        return archiveError(35, ItemArchiveFormat::wrongTypeMessage(typeIdentifier));
    ObjectContext *context = document->objectContext();
    if (!context)
        return archiveError(36, QStringLiteral("The document store to create the data table object could not be found."));

    const auto read = ItemArchiveFormat::readRoot(data);
    if (const auto *failure = std::get_if<ItemArchiveFormat::ReadFailure>(&read)) {
        switch (*failure) {
        case ItemArchiveFormat::ReadFailure::unreadable: return archiveError(37, tableDataMessage);
        case ItemArchiveFormat::ReadFailure::noRoot: return archiveError(38, tableDataMessage);
        case ItemArchiveFormat::ReadFailure::wrongShape: break;
        }
        return archiveError(39, tableDataMessage);
    }
    const ItemArchiveFormat::Root &root = std::get<ItemArchiveFormat::Root>(read);
    if (root.entityName().isEmpty() || root.entityName() != EntityName::dataTable)
        return archiveError(40, ItemArchiveFormat::wrongClassMessage(root.entityName()));
    if (root.identityValues.size() != 1)
        return archiveError(39, tableDataMessage);

    // The nested lists: missing means none; anything but a list of archives is refused.
    KeyedArchive values = root.attributeValues;
    QList<KeyedArchive> headerArchives;
    QList<KeyedArchive> rowArchives;
    // Pairs each key with the list it fills, so both lists follow the same rules. Removing the key
    // leaves only the table's own attributes in `values` for the check below.
    for (auto [key, list] : {std::pair{tableHeaderCellsKey, &headerArchives}, std::pair{tableRowsKey, &rowArchives}}) {
        if (!values.contains(key))
            continue;
        const std::optional<QList<KeyedArchive>> archives = values.archiveList(key);
        if (!archives)
            return archiveError(39, tableDataMessage);
        *list = *archives;
        values.remove(key);
    }
    const EntityDescription *entity = context->model().entity(EntityName::dataTable);
    const std::optional<ItemArchiveFormat::CheckedAttributes> tableAttributes =
        entity ? ItemArchiveFormat::checkAttributes(values, *entity, {}) : std::nullopt;
    if (!tableAttributes)
        return archiveError(39, tableDataMessage);

    QList<CheckedPart> headers;
    for (const KeyedArchive &archive : std::as_const(headerArchives)) {
        // A nested failure is returned as it is, so the caller sees the header cell's code, such
        // as 52, and not one of the table's codes.
        Result<CheckedPart> header = checkSimplePart(Part::headerCell, archive, context->model());
        if (!header)
            return header.error();
        headers.append(std::move(*header));
    }
    QList<CheckedRow> rows;
    for (qsizetype position = 0; position < rowArchives.size(); ++position) {
        Result<ItemArchiveFormat::Root> rowRoot = rootOf(Part::row, ItemArchiveFormat::readRoot(rowArchives.at(position)));
        if (!rowRoot)
            return rowRoot.error();
        // The position is the order of a row without "rowIndex". Three rows with the indexes 2, 0
        // and none get the orders 2, 0 and 2; the stable sort then puts the second row first and
        // keeps the first row ahead of the third.
        Result<CheckedRow> row = checkRow(*rowRoot, context->model(), position);
        if (!row)
            return row.error();
        rows.append(std::move(*row));
    }
    // The rows are made in the order the original showed them, which becomes the new table's order.
    std::stable_sort(rows.begin(), rows.end(), [](const CheckedRow &a, const CheckedRow &b) { return a.order < b.order; });

    // From here on the context is changed. The table is made first because header cells and rows
    // need it as their owner, and if it cannot be made, none of them are.
    auto *table = context->insert<DataTable>(EntityName::dataTable);
    if (!table)
        return archiveError(36, QStringLiteral("The document store to create the data table object could not be found."));
    for (const CheckedPart &headerPart : std::as_const(headers)) {
        if (TableHeaderCell *header = make<TableHeaderCell>(headerPart, *context))
            header->setTable(table);
    }
    // Each row already has its cells when it joins the table, and the rows join in sorted order.
    for (const CheckedRow &checkedRow : std::as_const(rows)) {
        if (DataTableRow *row = makeRow(checkedRow, *context))
            row->setTable(table);
    }
    // Set after the header cells and rows have joined, so the archived values have the last word
    // on the table's own attributes.
    ItemArchiveFormat::applyAttributes(*tableAttributes, *table);
    return table;
}

Result<DataTableRow *> TableArchive::rowWithArchiveData(const QByteArray &data, OwningDocument *document)
{
    ObjectContext *context = contextOf(document);
    if (!context)
        return noStore(Part::row);
    Result<ItemArchiveFormat::Root> root = rootOf(Part::row, ItemArchiveFormat::readRoot(data));
    if (!root)
        return root.error();
    // The 0 only fills in for a missing index, and a row read alone never uses its order. An index
    // that is present must still be an integer, or the row is refused with error 51.
    Result<CheckedRow> checked = checkRow(*root, context->model(), 0);
    if (!checked)
        return checked.error();
    DataTableRow *row = makeRow(*checked, *context);
    if (!row)
        return noStore(Part::row);
    return row;
}

// Accepts the archive of a cell only: that of a header cell names another entity and fails with
// error 52. The same holds the other way round for header cells.
Result<TableCell *> TableArchive::cellWithArchiveData(const QByteArray &data, OwningDocument *document)
{
    return simpleWithArchiveData<TableCell>(Part::cell, data, document);
}

Result<TableHeaderCell *> TableArchive::headerCellWithArchiveData(const QByteArray &data, OwningDocument *document)
{
    return simpleWithArchiveData<TableHeaderCell>(Part::headerCell, data, document);
}

} // namespace qw
