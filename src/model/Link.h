#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

class LinkTarget;
class Paragraph;

// A link: a mark at a character position of a paragraph's text that leads to an anchor. A link whose
// anchor was deleted leads nowhere.
class Link : public ModelObject
{
public:
    Link() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::link; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }

    QUuid id() const { return identifier(); }
    qint64 characterIndex() const;
    void setCharacterIndex(qint64 index);
    // The anchor the link leads to; null when it has none.
    LinkTarget *linkTarget() const;
    void setLinkTarget(LinkTarget *linkTarget);
    Paragraph *paragraph() const;
    void setParagraph(Paragraph *paragraph);
};

// The model half of placing a link: a new link of the paragraph at `characterIndex` to `linkTarget`.
// Posts nothing. Null when the paragraph is in no object context.
Link *createLink(Paragraph *paragraph, qint64 characterIndex, LinkTarget *linkTarget);

} // namespace qw
