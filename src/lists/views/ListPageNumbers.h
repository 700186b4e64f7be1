#pragma once

#include <QString>

namespace qw {

class Displayable;
class OwningDocument;

// The page numbers that the header lines of the generated list pages show.
namespace listpagenumbers {

// The document's last page number: the last list page with entries, else the last page of the last
// chapter of the last section (that chapter, or that section, when it has nothing below it); 1 for a
// document without sections, 0 without a document.
qint64 lastPageNumber(const OwningDocument *document);

// "P (L)": the list page's own number, then the document's last page number in parentheses.
QString headerText(const Displayable &list, const OwningDocument *document);

} // namespace listpagenumbers

} // namespace qw
