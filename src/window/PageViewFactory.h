#pragma once

#include "platform/text/DisplayableType.h"
#include "window/RefreshingView.h"

#include <functional>

namespace qw {

class Displayable;

// Makes the view the page area shows for an object, by the object's kind. The folders that build the
// views of a kind register their maker at start-up (main.cpp); a kind without one gets a placeholder that
// names the object, so navigation works end to end before every view exists. Nothing (no object, or the
// kind none) gives an empty view.
class PageViewFactory
{
public:
    using Maker = std::function<RefreshingView *(Displayable &object, const ViewEnv &env)>;

    static void registerMaker(DisplayableType type, Maker maker);
    static RefreshingView *makeView(Displayable *object, const ViewEnv &env);
};

} // namespace qw
