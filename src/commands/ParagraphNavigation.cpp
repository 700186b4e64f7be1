/*
 * Sends the document's page controller to the id of the shown paragraph or of the page holding its
 * root paragraph, and does nothing when a link on the way is null.
 */
#include "commands/ParagraphNavigation.h"

#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "window/ParagraphViewState.h"

namespace qw {

void ParagraphNavigation::navigateToParagraph()
{
    QuirewrightDocument *document = state_.document();
    PageController *pageController = document ? document->pageController() : nullptr;
    if (const Paragraph *shown = state_.paragraph(); shown && pageController)
        pageController->navigate(shown->id());
}

void ParagraphNavigation::navigateToPage()
{
    // A missing paragraph, root or page returns before any ancestor is opened, so a failed lookup
    // changes nothing.
    const Paragraph *shown = state_.paragraph();
    const Paragraph *root = shown ? shown->rootParagraph() : nullptr;
    const Page *page = root ? root->page() : nullptr;
    if (!page)
        return;
    state_.openParentParagraphs();
    QuirewrightDocument *document = state_.document();
    if (PageController *pageController = document ? document->pageController() : nullptr)
        pageController->navigate(page->id());
}

} // namespace qw
