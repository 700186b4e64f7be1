#pragma once

#include "model/DynamicPageType.h"

namespace qw {

class Displayable;
class OwningDocument;
class Page;
class PageController;

// The steps between the generated list pages of a window. List pages follow the document's last page in
// the order of their DynamicPageType, and a list without entries is passed over.
namespace listpagewalk {

// The nearest list page with entries before `type` (down to the list of tables); null when there is none.
Displayable *previousListWithEntries(const PageController *pageController, DynamicPageType type);
// The nearest list page with entries after `type` (up to the search results); null when there is none.
Displayable *nextListWithEntries(const PageController *pageController, DynamicPageType type);

// What the first list page follows: the last page of the last chapter of the document's last section
// (hidden or not), else that chapter, else that section, else the table of contents; null without a
// document.
Displayable *lastContentDisplayable(const OwningDocument *document);

// A list page's page number: one more than its previous displayable's, 1 when there is none.
qint64 pageNumberAfter(const Displayable *previous);

} // namespace listpagewalk

} // namespace qw
