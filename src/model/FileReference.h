#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

// A reference to a file outside the document, embedded in a paragraph's or note's text. Its behaviour
// comes with the paragraph items.
class FileReference : public ModelObject
{
public:
    FileReference() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::fileReference; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }
};

} // namespace qw
