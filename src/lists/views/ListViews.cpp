/*
 * Ties the types of the list pages to functions that make their views, so the factories can make a
 * page from a plain Displayable. Each function checks the object's real class before it uses it,
 * since the factory hands over only the base type.
 */
#include "lists/views/ListViews.h"

#include "lists/ListOfParagraphItemsObject.h"
#include "lists/ListOfSearchResultsObject.h"
#include "lists/views/ItemListKind.h"
#include "lists/views/ItemListPage.h"
#include "lists/views/PrintedItemListPage.h"
#include "lists/views/SearchResultsPage.h"
#include "print/PrintedViewFactory.h"
#include "window/PageViewFactory.h"
#include "window/PlaceholderPageView.h"

namespace qw {

void registerListViews()
{
    for (const ItemListKind &kind : ItemListKind::all()) {
        // A page is only made with a list object of its own kind; anything else gets the placeholder.
        PageViewFactory::registerMaker(kind.displayableType, [itemKind = kind.itemKind](Displayable &object, const ViewEnv &env) -> RefreshingView * {
            // The cast tells this class from others, and the kind check tells apart the item lists
            // that share it. The kind is captured by value, so the function does not depend on the
            // loop variable.
            auto *list = dynamic_cast<ListOfParagraphItemsObject *>(&object);
            if (!list || list->kind() != itemKind)
                return new PlaceholderPageView(&object, env);
            return new ItemListPage(*list, env);
        });
        // Printing has no placeholder: an object of the wrong class or kind yields a null view.
        PrintedViewFactory::shared().registerMaker(
            kind.displayableType,
            [itemKind = kind.itemKind](Displayable &object, const PrintedViewContext &context) -> std::unique_ptr<PrintedView> {
                auto *list = dynamic_cast<ListOfParagraphItemsObject *>(&object);
                if (!list || list->kind() != itemKind)
                    return nullptr;
                return std::make_unique<PrintedItemListPage>(*list, context);
            });
    }
    // The search page has a class of its own, so the cast alone decides, and it is registered here
    // for the window only.
    PageViewFactory::registerMaker(DisplayableType::listOfSearchResults, [](Displayable &object, const ViewEnv &env) -> RefreshingView * {
        auto *list = dynamic_cast<ListOfSearchResultsObject *>(&object);
        if (!list)
            return new PlaceholderPageView(&object, env);
        return new SearchResultsPage(*list, env);
    });
}

} // namespace qw
