#pragma once

#include <QString>

namespace qw {

// Text that UTF-8 carries unchanged. The store file and every encoded value hold UTF-8, which has no form
// for a lone UTF-16 surrogate (a high one not followed by a low one, or a low one without a high one
// before it); left in, it would turn into another character on the way out, and a reopened document would
// differ from the one in memory. Text therefore gets each lone surrogate replaced by U+FFFD where it enters
// the document. One unit replaces one, so positions, lengths and attribute runs stay as they were.
// Text without lone surrogates comes back as the same (shared) string.
QString withLoneSurrogatesReplaced(const QString &text);

} // namespace qw
