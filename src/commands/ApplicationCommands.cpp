/*
 * Registers the program-wide menu commands, each as a rule that says whether its item is enabled
 * and an action that does the work. Rules and actions look up the frontmost document afresh on
 * each call and keep no pointer to it, so they follow the user from window to window. The registry
 * asks the rule again just before it runs the action. registerIn has to run once per registry, and
 * this object has to outlive the registered commands, because their lambdas capture it.
 */
#include "commands/ApplicationCommands.h"

#include "app/QuirewrightApp.h"
#include "app/QuirewrightDocument.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandTargets.h"
#include "commands/FocusTracker.h"
#include "commands/UserInteraction.h"
#include "model/PageController.h"
#include "platform/ErrorPresenter.h"
#include "platform/UndoManager.h"

#include <QKeySequence>

namespace qw {

namespace {

// "Undo" alone, or followed by the name of the step.
QString stepTitle(const QString &verb, const QString &actionName)
{
    return actionName.isEmpty() ? verb : verb + QLatin1Char(' ') + actionName;
}

} // namespace

// The handlers are kept by reference, not copied, so a handler installed after construction, or
// even after registerIn, is seen the next time a rule is asked. The CommandHandlers object
// therefore has to outlive this one.
ApplicationCommands::ApplicationCommands(CommandEnvironment environment, const CommandHandlers &handlers, QObject *parent)
    : QObject(parent)
    , environment_(environment)
    , handlers_(handlers)
{
}

ApplicationCommands::~ApplicationCommands() = default;

void ApplicationCommands::registerIn(CommandRegistry &registry)
{
    registry.add(commandIds::undo, QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                 [this] {
                     // A null manager means there is no document to undo in, so the item falls
                     // back to the bare verb and is disabled. Otherwise the title is given on
                     // every call, which replaces the name of an earlier step.
                     const UndoManager *manager = undoManager();
                     if (!manager)
                         return CommandState{false, QStringLiteral("Undo")};
                     return CommandState{manager->canUndo(), stepTitle(QStringLiteral("Undo"), manager->undoActionName())};
                 },
                 [this] { undo(); });
    registry.add(commandIds::redo, QStringLiteral("Redo"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z),
                 [this] {
                     // Redo has a step name of its own: with "New Paragraph" undone, the item
                     // reads "Redo New Paragraph" while "Undo" names the step before it.
                     const UndoManager *manager = undoManager();
                     if (!manager)
                         return CommandState{false, QStringLiteral("Redo")};
                     return CommandState{manager->canRedo(), stepTitle(QStringLiteral("Redo"), manager->redoActionName())};
                 },
                 [this] { redo(); });
    // The search page of the frontmost document; Ctrl+F reaches it too.
    QAction *find = registry.add(commandIds::findInDocument, QStringLiteral("Find in Document..."),
                                 QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F),
                                 CommandRegistry::enabledWhen([this] { return environment_.tracker.frontmostDocument() != nullptr; }),
                                 [this] {
                                     // Both the document and its page controller may be null here,
                                     // and in either case the command does nothing. The rule
                                     // checks the document alone.
                                     QuirewrightDocument *document = environment_.tracker.frontmostDocument();
                                     if (PageController *pageController = document ? document->pageController() : nullptr)
                                         pageController->showListOfSearchResults();
                                 });
    // add() gives null when the id is already taken. setShortcuts replaces the whole list, so the
    // sequence passed to add() is repeated here; leaving it out would drop it.
    if (find)
        find->setShortcuts({QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_F)});
    registry.add(commandIds::applicationPreferences, QStringLiteral("Application Preferences..."),
                 QKeySequence(Qt::CTRL | Qt::Key_Comma),
                 CommandRegistry::enabledWhen([this] { return bool(handlers_.openApplicationPreferences); }),
                 [this] { handlers_.openApplicationPreferences(); });
    // The settings a document's preferences change are stored in it: a read-only document has none to open.
    registry.add(commandIds::documentPreferences, QStringLiteral("Document Preferences..."), {},
                 CommandRegistry::enabledWhen([this] {
                     // The handler is tested first, so without one no document is looked up.
                     return handlers_.openDocumentPreferences && CommandTargets(environment_.tracker).editableDocument();
                 }),
                 [this] {
                     // The document is looked up again instead of being carried over from the
                     // rule, since the two calls are separate and share no state.
                     if (QuirewrightDocument *document = CommandTargets(environment_.tracker).editableDocument())
                         handlers_.openDocumentPreferences(*document);
                 });
    registry.add(commandIds::introduction, QStringLiteral("Quirewright - Introduction"), {}, CommandRegistry::alwaysEnabled(),
                 [this] { openHelp(); });
    QAction *quit = registry.add(commandIds::quit, QStringLiteral("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                                 CommandRegistry::alwaysEnabled(), [this] { environment_.app.quit(); });
    // Ctrl+Q quits from every window of the program, the preference windows and the font panel too, which
    // have no menu bar; a question or panel on screen still blocks it, as it blocks the windows' menus.
    if (quit)
        quit->setShortcutContext(Qt::ApplicationShortcut);
}

// Gives null when there is no frontmost document, so callers have to check the result before using
// it.
UndoManager *ApplicationCommands::undoManager() const
{
    QuirewrightDocument *document = environment_.tracker.frontmostDocument();
    return document ? document->undoManager() : nullptr;
}

void ApplicationCommands::openHelp()
{
    // Without a network the browser tells so itself; only a missing browser is ours to tell.
    if (!environment_.interaction.openExternalUrl(helpSite)) {
        environment_.alerts.presentError(
            customErrorWithDomain(quirewrightErrorDomain, 0,
                                  QStringLiteral("No web browser could show the help pages at %1.")
                                      .arg(helpSite.toString())),
            QStringLiteral("The help pages could not be opened."));
    }
}

void ApplicationCommands::undo()
{
    // undo() is public and can be called without passing through the registry's rule, so it makes
    // its own check for a missing manager.
    if (UndoManager *manager = undoManager())
        manager->undo();
}

void ApplicationCommands::redo()
{
    if (UndoManager *manager = undoManager())
        manager->redo();
}

} // namespace qw

#include "moc_ApplicationCommands.cpp"
