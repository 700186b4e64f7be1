/*
 * Lets list lines follow their window's scale factor and fall back to 1.0 when there is no window
 * state, no function to ask, or a factor that is not above zero.
 */
#include "lists/views/ListLineEnv.h"

#include "model/settings/DocumentDefaultsOf.h"

namespace qw {

ListLineEnv ListLineEnv::inWindow(OwningDocument *document, const ViewEnv &env)
{
    return ListLineEnv{document, [window = env.contentViewState] { return window ? window->scaleFactor() : 1.0; }};
}

const DocumentDefaults &ListLineEnv::defaults() const
{
    return documentDefaultsOf(document);
}

double ListLineEnv::scale() const
{
    const double factor = scaleFactor ? scaleFactor() : 1.0;
    return factor > 0 ? factor : 1.0;
}

} // namespace qw
