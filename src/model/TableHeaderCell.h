#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

// The title of one column of a data table.
class TableHeaderCell : public ModelObject
{
public:
    TableHeaderCell() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::tableHeaderCell; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }
};

} // namespace qw
