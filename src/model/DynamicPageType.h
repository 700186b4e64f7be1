#pragma once

#include "platform/text/DisplayableID.h"

#include <array>
#include <optional>

namespace qw {

// The kinds of the generated pages of a document window, in their fixed order: the table of contents, then
// the list pages in reading order. The DisplayableType of a page's identifier is its position plus 4.
enum class DynamicPageType {
    tableOfContent = 0,
    listOfTables = 1,
    listOfFigures = 2,
    listOfMovies = 3,
    listOfPdfs = 4,
    listOfFileReferences = 5,
    listOfLinkTargets = 6,
    listOfSearchResults = 7,
};

inline constexpr std::array<DynamicPageType, 8> allDynamicPageTypes = {
    DynamicPageType::tableOfContent,       DynamicPageType::listOfTables,      DynamicPageType::listOfFigures,
    DynamicPageType::listOfMovies,         DynamicPageType::listOfPdfs,        DynamicPageType::listOfFileReferences,
    DynamicPageType::listOfLinkTargets,    DynamicPageType::listOfSearchResults,
};

// The fixed identifier of a generated page: a constant UUID of its own, the same in every document and every
// run, so that a stored or remembered identifier names the same page again.
DisplayableID dynamicPageID(DynamicPageType type);

// The generated page that identifiers of a kind name; nothing for paragraphs, pages, chapters, sections and
// none.
std::optional<DynamicPageType> dynamicPageType(DisplayableType type);

} // namespace qw
