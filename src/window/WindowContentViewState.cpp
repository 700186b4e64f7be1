#include "window/WindowContentViewState.h"

#include "window/ContentViewState.h"

#include <QHash>
#include <QPointer>

namespace qw {

namespace {

QHash<const QuirewrightDocument *, QPointer<ContentViewState>> &statesByDocument()
{
    static QHash<const QuirewrightDocument *, QPointer<ContentViewState>> states;
    return states;
}

} // namespace

ContentViewState *contentViewStateOf(const QuirewrightDocument *document)
{
    if (!document)
        return nullptr;
    ContentViewState *state = statesByDocument().value(document);
    // A state whose document went is never handed to another document that took the same address.
    return state && state->document() == document ? state : nullptr;
}

void setContentViewStateOf(const QuirewrightDocument *document, ContentViewState *state)
{
    if (!document)
        return;
    auto &states = statesByDocument();
    states.removeIf([](const auto &entry) { return entry.value().isNull(); });
    if (state)
        states.insert(document, state);
    else
        states.remove(document);
}

} // namespace qw
