#pragma once

#include "lists/ListOfParagraphItemsObject.h"

namespace qw {

class Movie;

// The generated list page of the document's movies, in document order.
class ListOfMoviesObject : public ListOfParagraphItemsObject
{
public:
    explicit ListOfMoviesObject(OwningDocument *document = nullptr, QObject *parent = nullptr)
        : ListOfParagraphItemsObject(ParagraphItemKind::movie, document, parent)
    {
    }

    QList<Movie *> movies() const;
};

} // namespace qw
