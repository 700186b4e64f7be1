#pragma once

#include "lists/ListOfParagraphItemsObject.h"

namespace qw {

class DataTable;

// The generated list page of the document's data tables, in document order.
class ListOfTablesObject : public ListOfParagraphItemsObject
{
public:
    explicit ListOfTablesObject(OwningDocument *document = nullptr, QObject *parent = nullptr)
        : ListOfParagraphItemsObject(ParagraphItemKind::table, document, parent)
    {
    }

    QList<DataTable *> tables() const;
};

} // namespace qw
