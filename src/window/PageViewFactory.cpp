/*
 * Looks up the maker registered for an object's kind and falls back to a placeholder view.
 */
#include "window/PageViewFactory.h"

#include "platform/text/Displayable.h"
#include "window/PlaceholderPageView.h"

#include <QHash>

namespace qw {

namespace {

QHash<DisplayableType, PageViewFactory::Maker> &makers()
{
    // Built on first use, so registering does not depend on the order in which statics are
    // initialised.
    static QHash<DisplayableType, PageViewFactory::Maker> registered;
    return registered;
}

} // namespace

void PageViewFactory::registerMaker(DisplayableType type, Maker maker)
{
    // A second maker for the same kind replaces the first.
    makers().insert(type, std::move(maker));
}

RefreshingView *PageViewFactory::makeView(Displayable *object, const ViewEnv &env)
{
    const DisplayableType type = object ? object->id().type() : DisplayableType::none;
    if (type != DisplayableType::none) {
        if (const auto maker = makers().constFind(type); maker != makers().cend()) {
            // A maker may return null; the object then gets the placeholder too.
            if (RefreshingView *view = maker.value()(*object, env))
                return view;
        }
    }
    return new PlaceholderPageView(type == DisplayableType::none ? nullptr : object, env);
}

} // namespace qw
