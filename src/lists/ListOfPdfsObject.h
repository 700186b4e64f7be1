#pragma once

#include "lists/ListOfParagraphItemsObject.h"

namespace qw {

class PDFObject;

// The generated list page of the document's PDF objects, in document order.
class ListOfPdfsObject : public ListOfParagraphItemsObject
{
public:
    explicit ListOfPdfsObject(OwningDocument *document = nullptr, QObject *parent = nullptr)
        : ListOfParagraphItemsObject(ParagraphItemKind::pdfObject, document, parent)
    {
    }

    QList<PDFObject *> pdfObjects() const;
};

} // namespace qw
