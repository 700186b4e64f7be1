#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

// One cell of a data-table row.
class TableCell : public ModelObject
{
public:
    TableCell() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::tableCell; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }
};

} // namespace qw
