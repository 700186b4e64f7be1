#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

// An anchor: a named mark at a character position of a paragraph's text, which links lead to.
class LinkTarget : public ModelObject
{
public:
    LinkTarget() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::linkTarget; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }
};

} // namespace qw
