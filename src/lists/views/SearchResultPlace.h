#pragma once

#include <QString>

namespace qw {

class OwningDocument;
class SearchResult;

// The text of a search hit's link: where the hit lies. "2.3 - 12" for a hit on page 12 in chapter 3 of
// section 2; "3 - 12" when the chapter has no section; the page number alone when the hit's object has no
// chapter (a section's title) or cannot be found (deleted since, no document or page controller).
QString searchResultPlaceText(const SearchResult &result, const OwningDocument *document);

} // namespace qw
