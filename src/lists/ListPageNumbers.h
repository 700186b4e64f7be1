#pragma once

#include <QString>

namespace qw {

class Displayable;
class OwningDocument;

// The page numbers that the header lines of the generated list pages show.
namespace listpagenumbers {

// "P (L)": the page's own number, then the document's last page number in parentheses (0 without a
// document).
QString headerText(const Displayable &list, const OwningDocument *document);

} // namespace listpagenumbers

} // namespace qw
