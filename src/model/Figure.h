#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

// A picture embedded in a paragraph's or note's text. Its behaviour comes with the paragraph items.
class Figure : public ModelObject
{
public:
    Figure() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::figure; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }
};

} // namespace qw
