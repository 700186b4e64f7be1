/*
 * Reads and writes a link's values in the object store by attribute key, so the class holds no
 * copies of its own, and creates new links in the context of their paragraph.
 */
#include "model/Link.h"

#include "model/LinkTarget.h"
#include "model/Paragraph.h"

namespace qw {

qint64 Link::characterIndex() const
{
    // An absent value reads as 0, the same as a link at the start of the text.
    return value(QStringLiteral("characterIndex")).toLongLong();
}

void Link::setCharacterIndex(qint64 index)
{
    setValue(QStringLiteral("characterIndex"), index);
}

LinkTarget *Link::linkTarget() const
{
    return relatedObject<LinkTarget>(QStringLiteral("linkTarget"));
}

void Link::setLinkTarget(LinkTarget *linkTarget)
{
    setRelatedObject(QStringLiteral("linkTarget"), linkTarget);
}

Paragraph *Link::paragraph() const
{
    return relatedObject<Paragraph>(QStringLiteral("paragraph"));
}

void Link::setParagraph(Paragraph *paragraph)
{
    setRelatedObject(QStringLiteral("paragraph"), paragraph);
}

Link *createLink(Paragraph *paragraph, qint64 characterIndex, LinkTarget *linkTarget)
{
    // The paragraph supplies the context, so without one the function returns before anything is
    // inserted. The index is stored as given, unchecked against the text.
    ObjectContext *context = paragraph ? paragraph->context() : nullptr;
    if (!context)
        return nullptr;
    auto *link = context->insert<Link>(EntityName::link);
    if (!link)
        return nullptr;
    link->setParagraph(paragraph);
    link->setCharacterIndex(characterIndex);
    link->setLinkTarget(linkTarget);
    return link;
}

} // namespace qw
