#pragma once

namespace qw {

// The kinds of the generated pages of a document window, in their fixed order.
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

} // namespace qw
