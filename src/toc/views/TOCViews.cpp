/*
 * Registers one maker for the screen and one for print, both under the same object type. It has to
 * run before a view of that type is asked for.
 */
#include "toc/views/TOCViews.h"

#include "toc/views/PagePrint_TOCView.h"
#include "toc/views/TOCView.h"
#include "window/PageViewFactory.h"

namespace qw {

void registerTOCViews()
{
    PageViewFactory::registerMaker(DisplayableType::tableOfContentObject,
                                   [](Displayable &object, const ViewEnv &env) -> RefreshingView * {
                                       // An object of another class gives a null view. The view is
                                       // made without a parent; ContentPage::showSlot gives it
                                       // one.
                                       auto *toc = dynamic_cast<TableOfContentObject *>(&object);
                                       return toc ? new TOCView(*toc, env) : nullptr;
                                   });
    PrintedViewFactory::shared().registerMaker(
        DisplayableType::tableOfContentObject,
        [](Displayable &object, const PrintedViewContext &context) -> std::unique_ptr<PrintedView> {
            auto *toc = dynamic_cast<TableOfContentObject *>(&object);
            return toc ? std::make_unique<PagePrint_TOCView>(*toc, context) : nullptr;
        });
}

} // namespace qw
