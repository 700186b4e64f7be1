#pragma once

#include "model/PageControllerDocument.h"

namespace qw {

class OwningDocument;

// The eight generated pages of a document window, made for the document in the order of their kinds: the
// table of contents, the five item lists, the list of anchors and the search results. A document hands them
// to its page controller (PageControllerDocument::makeDynamicPages).
PageControllerDocument::DynamicPages makeDynamicPages(OwningDocument *document);

} // namespace qw
