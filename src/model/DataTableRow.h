#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

// One row of a data table: its cells in column order.
class DataTableRow : public ModelObject
{
public:
    DataTableRow() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::dataTableRow; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }
};

} // namespace qw
