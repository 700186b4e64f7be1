#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

// A PDF document embedded in a paragraph's or note's text. Its behaviour comes with the paragraph items.
class PDFObject : public ModelObject
{
public:
    PDFObject() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::pdfObject; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }
};

} // namespace qw
