#pragma once

#include "lists/SearchResult.h"

#include <QList>
#include <QString>

namespace qw {

class ObjectContext;

// The search of a whole document: every match in the texts of paragraphs and side notes (each with up to
// 50 user-perceived characters of context on either side), and the first match in each title of a
// paragraph, page, chapter and section (with the whole title as context). Hidden sections and chapters are
// searched like the others. A plain search string ignores case and diacritics; a regular expression (ICU
// syntax) ignores case. See TextMatcher for invalid and runaway patterns.
//
// The hits are sorted by page number, then titles before paragraph texts before notes, then in reading
// order (sections, chapters, pages, and each page's paragraphs in pre-order; objects outside the outline
// after those), then by position in the text. Changes nothing and posts nothing.
QList<SearchResult> searchDocument(ObjectContext *context, const QString &searchString, bool isRegularExpression);

} // namespace qw
