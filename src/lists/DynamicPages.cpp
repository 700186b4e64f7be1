/*
 * Builds the generated pages of one document window as pairs of a page kind and the object that
 * stands for it. Each object is made on the spot with the same document pointer and held by a
 * unique pointer, so whoever takes the returned container owns the pages.
 */
#include "lists/DynamicPages.h"

#include "lists/ListOfFileReferencesObject.h"
#include "lists/ListOfFiguresObject.h"
#include "lists/ListOfLinkTargetsObject.h"
#include "lists/ListOfMoviesObject.h"
#include "lists/ListOfPdfsObject.h"
#include "lists/ListOfSearchResultsObject.h"
#include "lists/ListOfTablesObject.h"
#include "toc/TableOfContentObject.h"

namespace qw {

PageControllerDocument::DynamicPages makeDynamicPages(OwningDocument *document)
{
    PageControllerDocument::DynamicPages pages;
    pages.emplace_back(DynamicPageType::tableOfContent, std::make_unique<TableOfContentObject>(document));
    // The kind paired with each item list has to match the one its object works out in
    // dynamicPageType, since the list finds its neighbours by that.
    pages.emplace_back(DynamicPageType::listOfTables, std::make_unique<ListOfTablesObject>(document));
    pages.emplace_back(DynamicPageType::listOfFigures, std::make_unique<ListOfFiguresObject>(document));
    pages.emplace_back(DynamicPageType::listOfMovies, std::make_unique<ListOfMoviesObject>(document));
    pages.emplace_back(DynamicPageType::listOfPdfs, std::make_unique<ListOfPdfsObject>(document));
    pages.emplace_back(DynamicPageType::listOfFileReferences, std::make_unique<ListOfFileReferencesObject>(document));
    pages.emplace_back(DynamicPageType::listOfLinkTargets, std::make_unique<ListOfLinkTargetsObject>(document));
    pages.emplace_back(DynamicPageType::listOfSearchResults, std::make_unique<ListOfSearchResultsObject>(document));
    return pages;
}

} // namespace qw
