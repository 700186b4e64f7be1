#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

#include <QList>

#include <optional>

namespace qw {

class DataTableRow;

// The horizontal alignment of a table cell's text, with the raw values the store keeps.
enum class TextAlignmentID : qint16 {
    center = 0,
    leading = 1,
    trailing = -1,
};

// center, leading, trailing: the order pickers show them in.
inline QList<TextAlignmentID> allTextAlignmentIDs()
{
    return {TextAlignmentID::center, TextAlignmentID::leading, TextAlignmentID::trailing};
}

// The case of a raw value; nothing for a number other than -1, 0 or 1.
inline std::optional<TextAlignmentID> textAlignmentIDFromRawValue(qint64 raw)
{
    switch (raw) {
    case 0: return TextAlignmentID::center;
    case 1: return TextAlignmentID::leading;
    case -1: return TextAlignmentID::trailing;
    default: return std::nullopt;
    }
}

// One cell of a data-table row: its text and its alignment.
class TableCell : public ModelObject
{
public:
    TableCell() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::tableCell; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }

    QUuid id() const { return identifier(); }
    // The cell's value; empty when unset.
    QString text() const { return value(QStringLiteral("value")).toString(); }
    void setText(const QString &text) { setValue(QStringLiteral("value"), text); }

    // The stored alignment; center when unset or not one of the three raw values.
    TextAlignmentID textAlignmentID() const
    {
        const QVariant stored = value(QStringLiteral("textAlignment"));
        if (!stored.isValid())
            return TextAlignmentID::center;
        return textAlignmentIDFromRawValue(stored.toLongLong()).value_or(TextAlignmentID::center);
    }
    void setTextAlignmentID(TextAlignmentID alignment)
    {
        setValue(QStringLiteral("textAlignment"), qint64(alignment));
    }

    DataTableRow *tableRow() const;
    // Appends the cell to the row's cells.
    void setTableRow(DataTableRow *row);
};

} // namespace qw
