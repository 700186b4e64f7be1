#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

// A table embedded in a paragraph's or note's text: ordered header cells and a set of rows. Its behaviour
// comes with the data tables.
class DataTable : public ModelObject
{
public:
    DataTable() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::dataTable; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }
};

} // namespace qw
