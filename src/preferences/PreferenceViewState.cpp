/*
 * Passes three events on to the tab states of one preference window: Revert All, the document's
 * Undo and Redo, and the closing of the window. initialize connects the undo manager, watchWindow
 * installs the event filter for closing, and registerState adds the states. Each event then walks
 * tabStates, which leaves out tabs that have no state yet.
 */
#include "preferences/PreferenceViewState.h"

#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
#include "preferences/AppFontSelectorState.h"
#include "preferences/DocumentStyleSelectorState.h"
#include "preferences/MiscPreferencesState.h"
#include "preferences/ParagraphStyleSelectorState.h"

#include <QEvent>
#include <QWidget>

namespace qw {

PreferenceViewState::PreferenceViewState(QObject *parent) : QObject(parent) {}

PreferenceViewState::~PreferenceViewState() = default;

void PreferenceViewState::initialize(OwningDocument *document)
{
    // A second call is ignored, so the undo signals are never connected twice and the mode cannot
    // change.
    if (initialized_)
        return;
    document_ = document;
    isDocumentPreferenceViewState_ = document != nullptr;
    initialized_ = true;
    ObjectContext *context = document ? document->objectContext() : nullptr;
    if (UndoManager *undoManager = context ? context->undoManager() : nullptr) {
        connect(undoManager, &UndoManager::didUndo, this, &PreferenceViewState::takeDocumentChanges);
        connect(undoManager, &UndoManager::didRedo, this, &PreferenceViewState::takeDocumentChanges);
    }
}

void PreferenceViewState::watchWindow(QWidget *window)
{
    // PreferenceView calls this each time it is shown. Installing the filter again would move it
    // ahead of filters installed later and change the order at closing.
    if (window_ == window)
        return;
    if (window_)
        window_->removeEventFilter(this);
    window_ = window;
    if (window_)
        window_->installEventFilter(this);
}

bool PreferenceViewState::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: the result comes from the base class, so the window goes on
    // closing after the save.
    if (watched == window_ && event->type() == QEvent::Close)
        saveAll();
    return QObject::eventFilter(watched, event);
}

// The first state registered wins, and callers must continue with the returned pointer because the
// one they passed may be gone. Passing the registered state again does not delete it.
template<typename State>
State *PreferenceViewState::take(QPointer<State> &field, State *state)
{
    if (field) {
        if (state != field)
            delete state;
        return field;
    }
    state->setParent(this);
    field = state;
    return state;
}

AppFontSelectorState *PreferenceViewState::registerState(AppFontSelectorState *state) { return take(fontSelectorState_, state); }
ParagraphStyleSelectorState *PreferenceViewState::registerState(ParagraphStyleSelectorState *state)
{
    return take(paragraphStyleSelectorState_, state);
}
DocumentStyleSelectorState *PreferenceViewState::registerState(DocumentStyleSelectorState *state)
{
    return take(documentStyleSelectorState_, state);
}
MiscPreferencesState *PreferenceViewState::registerState(MiscPreferencesState *state) { return take(miscPreferencesState_, state); }

// Builds a new list at each call, so a loop over it is unaffected if a state is registered
// meanwhile.
QList<PreferenceTabState *> PreferenceViewState::tabStates() const
{
    QList<PreferenceTabState *> states;
    for (PreferenceTabState *state : std::initializer_list<PreferenceTabState *>{
             fontSelectorState_, paragraphStyleSelectorState_, documentStyleSelectorState_, miscPreferencesState_}) {
        if (state)
            states.append(state);
    }
    return states;
}

void PreferenceViewState::revertAllToDefault()
{
    for (PreferenceTabState *state : tabStates())
        state->revertToDefault();
}

void PreferenceViewState::takeDocumentChanges()
{
    for (PreferenceTabState *state : tabStates())
        state->takeDocumentChanges();
}

// The pane on display may have saved just before. For the paragraph state the second save then
// finds no differences and writes nothing.
void PreferenceViewState::saveAll()
{
    for (PreferenceTabState *state : tabStates())
        state->save();
}

} // namespace qw

#include "moc_PreferenceViewState.cpp"
