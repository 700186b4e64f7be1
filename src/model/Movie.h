#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

// A movie embedded in a paragraph's or note's text. Its behaviour comes with the paragraph items.
class Movie : public ModelObject
{
public:
    Movie() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::movie; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }
};

} // namespace qw
