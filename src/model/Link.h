#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

// A link: a mark at a character position of a paragraph's text that leads to an anchor (which may be gone).
class Link : public ModelObject
{
public:
    Link() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::link; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }
};

} // namespace qw
