/*
 * Builds the program's commands once and shows them in the menu bar of each window. The
 * constructor makes the command groups over one environment and lets them register their actions;
 * install() hooks into the application, which then has decorate() fill each window's bar from
 * those actions. The bars hold menus only, while the actions themselves belong to the one
 * registry. Handlers for export, printing and preferences can be set later, and each setter
 * refreshes the registry.
 */
#include "commands/MenuCommands.h"

#include "app/AppDelegate.h"
#include "app/FocusedValueRegistry.h"
#include "app/QuirewrightApp.h"
#include "commands/ApplicationCommands.h"
#include "commands/CommandIds.h"
#include "commands/DialogUserInteraction.h"
#include "commands/DocumentCommands.h"
#include "commands/FormatCommands.h"
#include "commands/MenuBarFocusReturn.h"
#include "commands/NewItemCommands.h"
#include "commands/ParagraphCommands.h"
#include "commands/RecentDocumentsMenu.h"
#include "commands/SaveCommands.h"
#include "commands/StartView.h"
#include "commands/TextEditingCommands.h"
#include "commands/ViewCommands.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace qw {

namespace {

// Returns the caller's interaction, or makes a dialog one and leaves it in `owned`. The reference
// lasts as long as its owner does: the caller for a given one, MenuCommands for the default.
UserInteraction &chosenInteraction(UserInteraction *given, std::unique_ptr<UserInteraction> &owned)
{
    if (given)
        return *given;
    owned = std::make_unique<DialogUserInteraction>();
    return *owned;
}

} // namespace

MenuCommands::MenuCommands(QuirewrightApp &app, UserInteraction *interaction, QObject *parent)
    : QObject(parent)
    , app_(app)
    , tracker_(app, FocusedValueRegistry::shared())
{
    // ownedInteraction_ is declared before the command groups, so it is destroyed after them and
    // the reference in their environment stays good while they go.
    const CommandEnvironment environment{app, tracker_, chosenInteraction(interaction, ownedInteraction_),
                                         app.delegate().errorPresenter()};
    newItemCommands_ = std::make_unique<NewItemCommands>(environment);
    // The save and application groups also get handlers_, which is still unfilled here; the set
    // functions below fill it.
    saveCommands_ = std::make_unique<SaveCommands>(environment, handlers_);
    applicationCommands_ = std::make_unique<ApplicationCommands>(environment, handlers_);
    documentCommands_ = std::make_unique<DocumentCommands>(environment);
    paragraphCommands_ = std::make_unique<ParagraphCommands>(environment);
    viewCommands_ = std::make_unique<ViewCommands>(environment);
    formatCommands_ = std::make_unique<FormatCommands>(environment);
    textEditingCommands_ = std::make_unique<TextEditingCommands>(environment);
    // Each group registers once, here. Windows made later only look the actions up by id, so no
    // window adds a command a second time.
    newItemCommands_->registerIn(registry_);
    saveCommands_->registerIn(registry_);
    applicationCommands_->registerIn(registry_);
    documentCommands_->registerIn(registry_);
    paragraphCommands_->registerIn(registry_);
    viewCommands_->registerIn(registry_);
    formatCommands_->registerIn(registry_);
    textEditingCommands_->registerIn(registry_);

    registry_.refreshOn(&tracker_, &FocusTracker::changed);
    registry_.refreshOn(&app.state(), &QuirewrightState::changed);
    // Gives the actions their first state, before the tracker or the application state has
    // signalled anything.
    registry_.refresh();
}

MenuCommands::~MenuCommands() = default;

void MenuCommands::install()
{
    app_.setWindowDecorator([this](QMainWindow &window, QuirewrightDocument *document) { decorate(window, document); });
    // Files named on the command line open as the Open command opens them, with its alerts.
    app_.setDocumentOpener([this](const QString &path) { newItemCommands_->openPackage(path); });
}

// Meant to run once per window: it adds to the bar without clearing it, so a second call would
// double the menus. QMainWindow::menuBar() makes an empty bar when the window has none.
void MenuCommands::decorate(QMainWindow &window, QuirewrightDocument *document)
{
    buildMenuBar(*window.menuBar());
    // The window takes ownership of its central widget, so the start view needs no deletion here.
    if (!document)
        window.setCentralWidget(new StartView(registry_, *newItemCommands_));
}

void MenuCommands::buildMenuBar(QMenuBar &menuBar)
{
    const auto add = [this](QMenu *menu, const QString &id) { menu->addAction(registry_.action(id)); };

    QMenu *file = menuBar.addMenu(QStringLiteral("&File"));
    registry_.watchMenu(file);
    add(file, commandIds::newDocument);
    add(file, commandIds::openDocument);
    file->addMenu(new RecentDocumentsMenu(*newItemCommands_, registry_.action(commandIds::clearRecentDocuments), file));
    file->addSeparator();
    add(file, commandIds::closeDocument);
    add(file, commandIds::saveDocument);
    add(file, commandIds::duplicateDocument);
    add(file, commandIds::moveDocument);
    file->addSeparator();
    QMenu *exportMenu = file->addMenu(QStringLiteral("Export"));
    // The submenu opens by itself, so it gets its own watch besides the one on File.
    registry_.watchMenu(exportMenu);
    add(exportMenu, commandIds::exportAsPDF);
    add(exportMenu, commandIds::exportAsRichText);
    file->addSeparator();
    add(file, commandIds::printPageToPDF);
    add(file, commandIds::printDocumentToPDF);
    file->addSeparator();
    add(file, commandIds::quit);

    QMenu *edit = menuBar.addMenu(QStringLiteral("&Edit"));
    registry_.watchMenu(edit);
    add(edit, commandIds::undo);
    add(edit, commandIds::redo);
    edit->addSeparator();
    for (const QString &id : {commandIds::cut, commandIds::copy, commandIds::paste, commandIds::pasteAndMatchStyle,
                              commandIds::selectAll})
        add(edit, id);
    edit->addSeparator();
    add(edit, commandIds::findInDocument);
    edit->addSeparator();
    add(edit, commandIds::applicationPreferences);
    add(edit, commandIds::documentPreferences);

    FormatCommands::buildMenu(menuBar, registry_);
    DocumentCommands::buildMenu(menuBar, registry_);
    ParagraphCommands::buildMenu(menuBar, registry_);
    ViewCommands::buildMenu(menuBar, registry_);

    // Runs for each window, so a builder added after a window was built leaves that window as it
    // is.
    for (const MenuBuilder &builder : menuBuilders_)
        builder(menuBar, registry_);

    QMenu *help = menuBar.addMenu(QStringLiteral("&Help"));
    registry_.watchMenu(help);
    add(help, commandIds::introduction);
    // Comes last because watch() follows only the menus the bar holds at that moment; one added
    // afterwards would not hand the keyboard back on Escape. It goes through the bar's own
    // actions, so the nested Export menu is not followed separately.
    MenuBarFocusReturn::watch(menuBar);
}

void MenuCommands::addMenuBuilder(MenuBuilder builder)
{
    // Only stores the builder; it first runs when the next window's bar is built.
    menuBuilders_.push_back(std::move(builder));
}

void MenuCommands::setExportDocumentAsRichText(std::function<void(QuirewrightDocument &, QWidget *)> handler)
{
    // Stored before the refresh, so that the refresh already finds the new handler. The other
    // setters keep this order.
    handlers_.exportDocumentAsRichText = std::move(handler);
    registry_.refresh();
}

void MenuCommands::setPdfOutput(std::function<void(QuirewrightDocument &, QWidget *)> exportDocument,
                                std::function<void(QuirewrightDocument &, QWidget *)> printPage,
                                std::function<void(QuirewrightDocument &, QWidget *)> printDocument)
{
    // All three are replaced together, followed by a single refresh. An empty function clears the
    // handler it stands for.
    handlers_.exportDocumentAsPDF = std::move(exportDocument);
    handlers_.printPageToPDF = std::move(printPage);
    handlers_.printDocumentToPDF = std::move(printDocument);
    registry_.refresh();
}

void MenuCommands::setApplicationPreferencesOpener(std::function<void()> handler)
{
    handlers_.openApplicationPreferences = std::move(handler);
    registry_.refresh();
}

void MenuCommands::setDocumentPreferencesOpener(std::function<void(QuirewrightDocument &)> handler)
{
    handlers_.openDocumentPreferences = std::move(handler);
    registry_.refresh();
}

} // namespace qw

#include "moc_MenuCommands.cpp"
