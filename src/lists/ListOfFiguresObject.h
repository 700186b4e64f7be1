#pragma once

#include "lists/ListOfParagraphItemsObject.h"

namespace qw {

class Figure;

// The generated list page of the document's figures, in document order.
class ListOfFiguresObject : public ListOfParagraphItemsObject
{
public:
    explicit ListOfFiguresObject(OwningDocument *document = nullptr, QObject *parent = nullptr)
        : ListOfParagraphItemsObject(ParagraphItemKind::figure, document, parent)
    {
    }

    QList<Figure *> figures() const;
};

} // namespace qw
