/*
 * Builds the link text of a search hit by looking up the hit's object at call time and walking
 * from it to its chapter and section. A step that yields nothing shortens the text instead of
 * failing. The page number is asked of the hit itself, so it does not depend on that lookup.
 */
#include "lists/views/SearchResultPlace.h"

#include "lists/SearchResult.h"
#include "model/Chapter.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"

namespace qw {

namespace {

// The chapter that the hit's object lies in: the chapter itself, a page's chapter, or the chapter of the
// page of a paragraph's outermost paragraph.
const Chapter *chapterOfHitObject(const Displayable *object)
{
    if (const auto *chapter = dynamic_cast<const Chapter *>(object))
        return chapter;
    if (const auto *page = dynamic_cast<const Page *>(object))
        return page->chapter();
    if (const auto *paragraph = dynamic_cast<const Paragraph *>(object)) {
        // The page is asked of the root paragraph, not of a nested one; a root without a page
        // means no chapter.
        const Paragraph *root = paragraph->rootParagraph();
        const Page *page = root ? root->page() : nullptr;
        return page ? page->chapter() : nullptr;
    }
    // A null object ends here too, since dynamic_cast of a null pointer gives null.
    return nullptr;
}

} // namespace

QString searchResultPlaceText(const SearchResult &result, const OwningDocument *document)
{
    const QString page = QString::number(result.pageNumber());
    const PageController *pageController = document ? document->pageController() : nullptr;
    const Displayable *object = pageController ? pageController->dynamicPage(result.displayedPageID()) : nullptr;
    const Chapter *chapter = chapterOfHitObject(object);
    if (!chapter)
        return page;
    const QString chapterAndPage = QString::number(chapter->number()) + QStringLiteral(" - ") + page;
    const Section *section = chapter->section();
    return section ? QString::number(section->number()) + QLatin1Char('.') + chapterAndPage : chapterAndPage;
}

} // namespace qw
