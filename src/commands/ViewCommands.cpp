/*
 * Registers the commands that move the page area, open or close the side pane and zoom, and builds
 * the menu that shows them. No window or page controller is stored: the enabled checks and the
 * actions look up the frontmost one through the tracker each time they run, so they follow the
 * user from window to window. buildMenu fetches by id the actions that registerIn adds, so
 * registering comes first.
 */
#include "commands/ViewCommands.h"

#include "app/DocumentWindow.h"
#include "app/QuirewrightApp.h"
#include "app/QuirewrightState.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/FocusTracker.h"
#include "model/PageController.h"
#include "window/ContentView.h"

#include <QMenu>
#include <QMenuBar>

namespace qw {

namespace {

// The page area's share above which the side pane counts as closed.
constexpr double closedSidePaneShare = 0.9;

} // namespace

ViewCommands::ViewCommands(CommandEnvironment environment, QObject *parent)
    : QObject(parent)
    , environment_(environment)
{
}

ViewCommands::~ViewCommands() = default;

// Null when there is no document window and also when the window's content is not a ContentView,
// since qobject_cast then gives null. Callers must check the result.
ContentViewState *ViewCommands::contentViewState() const
{
    DocumentWindow *window = environment_.tracker.documentWindow();
    auto *content = window ? qobject_cast<ContentView *>(window->content()) : nullptr;
    return content ? content->contentViewState() : nullptr;
}

// A frontmost document alone is not enough: without a document window the result is null as well,
// which turns the page commands off.
PageController *ViewCommands::pageController() const
{
    QuirewrightDocument *document = environment_.tracker.frontmostDocument();
    return document && environment_.tracker.documentWindow() ? document->pageController() : nullptr;
}

// The registered functions capture this object, so it must live as long as the registry can call
// them.
void ViewCommands::registerIn(CommandRegistry &registry)
{
    const auto withPages = CommandRegistry::enabledWhen([this] { return pageController() != nullptr; });
    const auto withState = CommandRegistry::enabledWhen([this] { return contentViewState() != nullptr; });
    // Makes an action from a PageController method. The controller is looked up when the action
    // runs, not here, and checked again because the window may have gone since the command was
    // last found enabled.
    const auto onPages = [this](void (PageController::*step)()) {
        return [this, step] {
            if (PageController *pages = pageController())
                (pages->*step)();
        };
    };
    // The same for a change to the window state. The change is captured by value, as the action
    // runs long after registerIn has returned.
    const auto onState = [this](std::function<void(ContentViewState &)> change) {
        return [this, change] {
            if (ContentViewState *state = contentViewState())
                change(*state);
        };
    };
    registry.add(commandIds::nextPage, QStringLiteral("Next Page"), QKeySequence(Qt::CTRL | Qt::Key_PageDown), withPages,
                 onPages(&PageController::showNextPage));
    registry.add(commandIds::previousPage, QStringLiteral("Previous Page"), QKeySequence(Qt::CTRL | Qt::Key_PageUp),
                 withPages, onPages(&PageController::showPreviousPage));
    // Like the page header's arrows, Back and Forward stay live: the page controller ignores a step that
    // has nowhere to go.
    registry.add(commandIds::goBack, QStringLiteral("Go Back"), QKeySequence(Qt::ALT | Qt::Key_Left), withPages,
                 onPages(&PageController::goBack));
    registry.add(commandIds::goForward, QStringLiteral("Go Forward"), QKeySequence(Qt::ALT | Qt::Key_Right), withPages,
                 onPages(&PageController::goForward));
    registry.add(commandIds::tableOfContents, QStringLiteral("Table of Contents"),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), withPages, onPages(&PageController::showTableOfContent));
    // The title and the action both ask isSidePaneClosed, so what the item says is what it does.
    // The title given here is only the starting one; the state function supplies the current one.
    registry.add(commandIds::toggleSidePane, QStringLiteral("Close Side Pane"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
                 [this] {
                     // Without a window state this is false, so the item is disabled and reads
                     // "Close Side Pane".
                     const bool closed = isSidePaneClosed();
                     return CommandState{contentViewState() != nullptr,
                                         closed ? QStringLiteral("Open Side Pane") : QStringLiteral("Close Side Pane")};
                 },
                 [this] {
                     if (isSidePaneClosed())
                         openSidePane();
                     else
                         closeSidePane();
                 });
    // The zoom actions are held on to because registration takes a single key and each gets a
    // second one below.
    QAction *zoomIn = registry.add(commandIds::zoomIn, QStringLiteral("Zoom In"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Plus),
                                   withState, onState([](ContentViewState &state) { state.zoomIn(); }));
    QAction *zoomOut = registry.add(commandIds::zoomOut, QStringLiteral("Zoom Out"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Minus),
                                    withState, onState([](ContentViewState &state) { state.zoomOut(); }));
    QAction *actualSize = registry.add(commandIds::actualSize, QStringLiteral("Actual Size"),
                                       QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Equal), withState,
                                       onState([](ContentViewState &state) { state.setScaleFactor(1.0); }));
    // The common keys of other programs as well (Ctrl++ itself is the Paragraph menu's "Move Up").
    if (zoomIn)
        zoomIn->setShortcuts({zoomIn->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    // setShortcuts replaces the whole list, so the registered key is passed in again, in first
    // place, where it stays the primary one.
    if (zoomOut)
        zoomOut->setShortcuts({zoomOut->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    if (actualSize)
        actualSize->setShortcuts({actualSize->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0)});
}

// Static, because the menu needs only the registry: the actions carry their own functions.
void ViewCommands::buildMenu(QMenuBar &menuBar, CommandRegistry &registry)
{
    QMenu *menu = menuBar.addMenu(QStringLiteral("&View"));
    registry.watchMenu(menu);
    // The order of the ids is the order of the items in the menu.
    for (const QString &id : {commandIds::nextPage, commandIds::previousPage, commandIds::goBack, commandIds::goForward,
                              commandIds::tableOfContents})
        menu->addAction(registry.action(id));
    menu->addSeparator();
    menu->addAction(registry.action(commandIds::toggleSidePane));
    QMenu *zoom = menu->addMenu(QStringLiteral("Zoom"));
    // The submenu is a menu of its own, so it is handed to the registry separately from its
    // parent.
    registry.watchMenu(zoom);
    for (const QString &id : {commandIds::zoomIn, commandIds::zoomOut, commandIds::actualSize})
        zoom->addAction(registry.action(id));
}

// The comparison is strict: a share of 0.95 counts as closed, while 0.9 exactly and 0.7 count as
// open. Without a window state the answer is false, so callers that must tell "open" from "no
// window" check contentViewState themselves.
bool ViewCommands::isSidePaneClosed() const
{
    const ContentViewState *state = contentViewState();
    return state && state->relativeDocumentViewWidth() > closedSidePaneShare;
}

void ViewCommands::openSidePane()
{
    // The pane is changed before the notice goes out, so a listener that reads the width at once
    // finds the new one. The notice is sent even when there was no window state to change.
    if (ContentViewState *state = contentViewState())
        state->openSidePane();
    environment_.app.state().notifyChanged();
}

void ViewCommands::closeSidePane()
{
    // Same order as in openSidePane: first the change, then the notice.
    if (ContentViewState *state = contentViewState())
        state->closeSidePane();
    environment_.app.state().notifyChanged();
}

} // namespace qw

#include "moc_ViewCommands.cpp"
