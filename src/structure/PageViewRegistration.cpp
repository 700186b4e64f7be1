/*
 * Connects the two displayable types, page and paragraph, to the views that show and print them.
 * Each type gets one maker for the window and one for printing, so a factory can go from an
 * object's type to its view without knowing the view classes. A maker checks the object it is
 * handed and returns null if it is of another class or deleted.
 */
#include "structure/PageViewRegistration.h"

#include "model/Page.h"
#include "model/Paragraph.h"
#include "print/PrintedViewFactory.h"
#include "structure/PageView.h"
#include "structure/ParagraphPageView.h"
#include "structure/PrintedPageView.h"
#include "structure/PrintedParagraphPageView.h"
#include "window/PageViewFactory.h"

namespace qw {

void registerPageViews()
{
    PageViewFactory::registerMaker(DisplayableType::page, [](Displayable &object, const ViewEnv &env) -> RefreshingView * {
        auto *page = dynamic_cast<Page *>(&object);
        // The view is made without a parent, so whoever receives it must give it one or delete it.
        return page && !page->isDeleted() ? new PageView(page, env) : nullptr;
    });
    PageViewFactory::registerMaker(DisplayableType::paragraph, [](Displayable &object, const ViewEnv &env) -> RefreshingView * {
        auto *paragraph = dynamic_cast<Paragraph *>(&object);
        return paragraph && !paragraph->isDeleted() ? new ParagraphPageView(paragraph, env) : nullptr;
    });
    // A printed view is handed over as a unique_ptr, so its ownership passes to the receiver with
    // the return value.
    PrintedViewFactory::shared().registerMaker(
        DisplayableType::page, [](Displayable &object, const PrintedViewContext &context) -> std::unique_ptr<PrintedView> {
            auto *page = dynamic_cast<Page *>(&object);
            if (!page || page->isDeleted())
                return nullptr;
            return std::make_unique<PrintedPageView>(page, context);
        });
    PrintedViewFactory::shared().registerMaker(
        DisplayableType::paragraph, [](Displayable &object, const PrintedViewContext &context) -> std::unique_ptr<PrintedView> {
            auto *paragraph = dynamic_cast<Paragraph *>(&object);
            if (!paragraph || paragraph->isDeleted())
                return nullptr;
            return std::make_unique<PrintedParagraphPageView>(paragraph, context);
        });
}

} // namespace qw
