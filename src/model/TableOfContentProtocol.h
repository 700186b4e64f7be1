#pragma once

#include "platform/text/Displayable.h"

namespace qw {

class OwningDocument;

// The generated table-of-contents page as the model sees it: the first object of the reading order, which
// announces the outline's changes itself. The page controller holds it under
// DynamicPageType::tableOfContent.
class TableOfContentProtocol : public Displayable
{
};

// What follows the table of contents in reading order: the document's first section, or, when that is
// hidden, what follows the hidden section. Null without a document or sections.
Displayable *displayableAfterTableOfContent(const OwningDocument *document, PageController *pageController);

} // namespace qw
