/*
 * Enters makers for sections and chapters into two factories, one for views in the window and one
 * for printed views. Each maker casts the object it is given to the class it expects and builds
 * the matching view around it.
 */
#include "structure/StructureOutlineViews.h"

#include "structure/ChapterView.h"
#include "structure/OutlinePrintView.h"
#include "structure/SectionView.h"
#include "window/PageViewFactory.h"
#include "window/PlaceholderPageView.h"

namespace qw {

void registerStructureOutlineViews()
{
    PageViewFactory::registerMaker(DisplayableType::section, [](Displayable &object, const ViewEnv &env) -> RefreshingView * {
        if (auto *section = dynamic_cast<Section *>(&object))
            return new SectionView(section, windowOutlineContext(env));
        // Reached when the object registered under this type is not a Section; the window then
        // shows a placeholder instead of nothing.
        return new PlaceholderPageView(&object, env);
    });
    PageViewFactory::registerMaker(DisplayableType::chapter, [](Displayable &object, const ViewEnv &env) -> RefreshingView * {
        if (auto *chapter = dynamic_cast<Chapter *>(&object))
            return new ChapterView(chapter, windowOutlineContext(env));
        return new PlaceholderPageView(&object, env);
    });
    PrintedViewFactory::shared().registerMaker(
        DisplayableType::section, [](Displayable &object, const PrintedViewContext &context) -> std::unique_ptr<PrintedView> {
            // Printing has no placeholder: an object of another class yields a null pointer, which
            // the caller receives as the result.
            auto *section = dynamic_cast<Section *>(&object);
            return section ? std::make_unique<PagePrint_SectionView>(section, context) : nullptr;
        });
    PrintedViewFactory::shared().registerMaker(
        DisplayableType::chapter, [](Displayable &object, const PrintedViewContext &context) -> std::unique_ptr<PrintedView> {
            auto *chapter = dynamic_cast<Chapter *>(&object);
            return chapter ? std::make_unique<PagePrint_ChapterView>(chapter, context) : nullptr;
        });
}

} // namespace qw
