/*
 * Converts a table's sort mark and grid sizes to and from compact JSON. Decoding checks the byte
 * count, the syntax and then the keys, returning an error at the first failure, so callers never
 * get a half-filled record. Both directions share the key constants below, and changing one of
 * these would make stored states unreadable.
 */
#include "model/TableViewStateRecord.h"

#include "platform/Error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace qw {

namespace {

const QString sortedColumnIndexKey = QStringLiteral("sortedColumnIndex");
const QString sortDirectionKey = QStringLiteral("sortDirection");
const QString rowHeightsKey = QStringLiteral("rowHeights");
const QString columnWidthsKey = QStringLiteral("columnWidths");

Error viewStateRecordError(const QString &reason)
{
    return customErrorWithDomain(quirewrightErrorDomain, 0, reason);
}

bool isWholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // JSON numbers arrive as doubles, so 3.0 passes and 3.5 fails. The bound lies just under 2^53
    // (about 9.007e15), up to which a double holds whole numbers exactly, and it keeps the later
    // cast to qint64 in range.
    return std::isfinite(number) && std::trunc(number) == number && std::abs(number) <= 9.0e15;
}

std::optional<QList<double>> decodeSizes(const QJsonValue &value)
{
    // A missing key arrives as an undefined value and fails here too, while an empty array is
    // valid and gives an empty list.
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    if (array.size() > TableViewStateRecord::maximumSizeCount)
        return std::nullopt;
    QList<double> sizes;
    sizes.reserve(array.size());
    for (const QJsonValue &entry : array) {
        // One bad entry rejects the whole list; skipping it would shift the later sizes onto the
        // wrong rows or columns.
        if (!entry.isDouble() || !std::isfinite(entry.toDouble()))
            return std::nullopt;
        sizes.append(entry.toDouble());
    }
    return sizes;
}

QJsonArray encodeSizes(const QList<double> &sizes)
{
    QJsonArray array;
    for (double size : sizes)
        array.append(size);
    return array;
}

bool allFinite(const QList<double> &sizes)
{
    return std::all_of(sizes.begin(), sizes.end(), [](double size) { return std::isfinite(size); });
}

} // namespace

Result<TableViewStateRecord> TableViewStateRecord::decode(const QByteArray &bytes)
{
    // Checked before parsing, so the cost of reading a document's bytes stays bounded; exactly
    // 1048576 bytes still pass.
    if (bytes.size() > maximumByteCount)
        return viewStateRecordError(QStringLiteral("The stored view state is larger than a table needs."));
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return viewStateRecordError(QStringLiteral("The stored view state is not valid JSON (%1).").arg(parseError.errorString()));
    if (!json.isObject())
        return viewStateRecordError(QStringLiteral("The stored view state is not a JSON object."));
    const QJsonObject object = json.object();

    TableViewStateRecord record;
    const QJsonValue column = object.value(sortedColumnIndexKey);
    // A missing or null column means unsorted and leaves the optional empty; any other value has
    // to be a whole number.
    if (!column.isUndefined() && !column.isNull()) {
        if (!isWholeNumber(column))
            return viewStateRecordError(QStringLiteral("The sort column of the stored view state is not a whole number."));
        record.sortedColumnIndex = qint64(column.toDouble());
    }
    const QJsonValue direction = object.value(sortDirectionKey);
    // Unlike the column, the direction is required even without a sort: an absent key is
    // undefined, which isWholeNumber refuses.
    if (!isWholeNumber(direction) || (direction.toDouble() != 0 && direction.toDouble() != 1))
        return viewStateRecordError(QStringLiteral("The sort direction of the stored view state is missing or not 0 or 1."));
    record.sortDirection = direction.toDouble() == 0 ? SortDirection::ascending : SortDirection::descending;

    std::optional<QList<double>> heights = decodeSizes(object.value(rowHeightsKey));
    std::optional<QList<double>> widths = decodeSizes(object.value(columnWidthsKey));
    if (!heights || !widths)
        return viewStateRecordError(QStringLiteral("The row heights or column widths of the stored view state are missing or not a list of numbers."));
    record.rowHeights = *std::move(heights);
    record.columnWidths = *std::move(widths);
    return record;
}

Result<QByteArray> TableViewStateRecord::encode() const
{
    // Tested up front because Qt writes NaN and infinity as null, which decodeSizes would refuse
    // when the table is next read.
    if (!allFinite(rowHeights) || !allFinite(columnWidths))
        return viewStateRecordError(QStringLiteral("A row height or column width is not a finite number."));
    QJsonObject object;
    if (sortedColumnIndex)
        object.insert(sortedColumnIndexKey, double(*sortedColumnIndex));
    object.insert(sortDirectionKey, int(sortDirection));
    object.insert(rowHeightsKey, encodeSizes(rowHeights));
    object.insert(columnWidthsKey, encodeSizes(columnWidths));
    // Column 2, descending, without sizes gives
    // {"columnWidths":[],"rowHeights":[],"sortDirection":1,"sortedColumnIndex":2}, as QJsonObject
    // keeps its keys sorted whatever the order of insertion.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace qw
