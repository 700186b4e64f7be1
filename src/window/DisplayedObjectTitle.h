#pragma once

#include "platform/text/DisplayableType.h"

#include <QString>

namespace qw {

class Displayable;

// How the window names the object it shows: "Chapter 2 - Cells" for sections, chapters and paragraphs (by
// their number), "Page 14 - Membranes" for pages (by their page number), the page's name for the
// generated pages ("Table of Contents", "List of Figures", ...). Empty for nothing.
QString displayedObjectTitle(Displayable *object);
QString dynamicPageName(DisplayableType type);

} // namespace qw
