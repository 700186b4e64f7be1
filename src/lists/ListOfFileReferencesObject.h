#pragma once

#include "lists/ListOfParagraphItemsObject.h"

namespace qw {

class FileReference;

// The generated list page of the document's file references, in document order.
class ListOfFileReferencesObject : public ListOfParagraphItemsObject
{
public:
    explicit ListOfFileReferencesObject(OwningDocument *document = nullptr, QObject *parent = nullptr)
        : ListOfParagraphItemsObject(ParagraphItemKind::fileReference, document, parent)
    {
    }

    QList<FileReference *> fileReferences() const;
};

} // namespace qw
