#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

// The side column of one paragraph: a second rich text beside the paragraph's own, with items of its own.
// Its behaviour comes with the note itself.
class Note : public ModelObject
{
public:
    Note() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::note; }
    static QString identifierKey() { return QStringLiteral("uuid"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }
};

} // namespace qw
