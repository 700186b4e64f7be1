#pragma once

#include "model/ListObjectProtocol.h"

#include <QList>

namespace qw {

class LinkTarget;

// The generated list page of a document's anchors, as the anchors ask it for their numbers. The page
// controller holds it under DynamicPageType::listOfLinkTargets.
class LinkTargetListProtocol : public ListObjectProtocol
{
public:
    // Every anchor of the document in document order.
    virtual QList<LinkTarget *> linkTargets() = 0;
    // The 1-based place of `anchor` in linkTargets(), 0 when it is not there.
    virtual qint64 numberOf(const LinkTarget *anchor) { return linkTargets().indexOf(anchor) + 1; }
};

} // namespace qw
