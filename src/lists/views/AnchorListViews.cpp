/*
 * Registers two makers for the same displayable type, one for the view on screen and one for the
 * printed view.
 */
#include "lists/views/AnchorListViews.h"

#include "lists/views/ListOfLinkTargetsView.h"
#include "lists/views/PagePrint_ListOfLinkTargetsView.h"
#include "window/PageViewFactory.h"

namespace qw {

void registerAnchorListViews()
{
    PageViewFactory::registerMaker(DisplayableType::listOfLinkTargets,
                                   [](Displayable &object, const ViewEnv &env) -> RefreshingView * {
                                       // The maker is found by type value but receives the base
                                       // class, so the cast checks the real class; another object
                                       // yields null instead of a view.
                                       auto *list = dynamic_cast<ListOfLinkTargetsObject *>(&object);
                                       return list ? new ListOfLinkTargetsView(*list, env) : nullptr;
                                   });
    PrintedViewFactory::shared().registerMaker(
        DisplayableType::listOfLinkTargets,
        [](Displayable &object, const PrintedViewContext &context) -> std::unique_ptr<PrintedView> {
            auto *list = dynamic_cast<ListOfLinkTargetsObject *>(&object);
            // Ownership of the printed view passes to the caller through the unique_ptr, which is
            // empty when the class does not match.
            return list ? std::make_unique<PagePrint_ListOfLinkTargetsView>(*list, context) : nullptr;
        });
}

} // namespace qw
