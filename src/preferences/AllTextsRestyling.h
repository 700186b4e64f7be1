#pragma once

#include "platform/text/AttributedString.h"

#include <functional>

namespace qw {

class OwningDocument;

// Rewrites the stored text of every paragraph (at any depth) and every side note of a document: each
// text is passed through `restyle`, and only a text that comes back different is stored again. Texts
// that are absent stay absent. The caller decides the undo step; nothing is saved.
//
// Returns the number of texts that changed.
int restyleAllTexts(OwningDocument &document, const std::function<AttributedString(const AttributedString &)> &restyle);

} // namespace qw
