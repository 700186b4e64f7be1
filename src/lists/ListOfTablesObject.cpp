/*
 * Gets its answer from the inherited typedItems on every call and stores nothing.
 */
#include "lists/ListOfTablesObject.h"

#include "model/DataTable.h"

namespace qw {

QList<DataTable *> ListOfTablesObject::tables() const
{
    return typedItems<DataTable>();
}

} // namespace qw
