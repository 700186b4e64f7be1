#pragma once

#include "commands/CommandEnvironment.h"
#include "commands/CommandRegistry.h"
#include "commands/FocusTracker.h"

#include <QObject>

#include <memory>
#include <vector>

class QMainWindow;
class QMenuBar;

namespace qw {

class ApplicationCommands;
class DocumentCommands;
class FormatCommands;
class NewItemCommands;
class ParagraphCommands;
class QuirewrightApp;
class QuirewrightDocument;
class SaveCommands;
class TextEditingCommands;
class ViewCommands;
class UserInteraction;

// The menu commands of the application: one registry of shared actions, the focus tracker they target
// through, and the menus every window shows.
//
//     qw::QuirewrightApp app;
//     qw::MenuCommands commands(app);              // asks the user through dialogs
//     commands.setExportDocumentAsRichText(...);   // optional handlers
//     commands.install();                          // every window made from now on gets the menus
//     app.launch(files);
//
// Each window gets its own menu bar over the shared actions: "File", "Edit", "Format", "Document",
// "Paragraph", "View", the menus of the installed menu builders, and "Help". The start
// window also gets the start view (New, Open and the recent documents). The commands are refreshed
// when a menu is about to show, when the focus or the focused values change, when a document opens,
// closes or comes to the front, when the application state announces a change (undo steps, say), and
// before every key press is matched against the shortcuts.
//
// It must be destroyed before the application object; the windows then lose their menu items.
class MenuCommands : public QObject
{
    Q_OBJECT

public:
    // `interaction` answers the panels and questions (dialogs when null; not owned otherwise).
    explicit MenuCommands(QuirewrightApp &app, UserInteraction *interaction = nullptr, QObject *parent = nullptr);
    ~MenuCommands() override;

    // Makes the application decorate its windows with these menus and open the files it is launched with
    // as the Open command opens them.
    void install();
    // Gives `window` the menus; `document` is null for the start window, which also gets its content.
    void decorate(QMainWindow &window, QuirewrightDocument *document);

    CommandRegistry &registry() { return registry_; }
    FocusTracker &tracker() { return tracker_; }
    ViewCommands &viewCommands() { return *viewCommands_; }
    FormatCommands &formatCommands() { return *formatCommands_; }

    // Adds menus of other parts of the program ("Document", "View", ...) to every window made from now
    // on, between "Edit" and "Help", in the order the builders were added. Their commands are
    // registered once, through registry(); the builder runs per window and adds menus that show
    // registry.action(id), each watched with registry.watchMenu.
    using MenuBuilder = std::function<void(QMenuBar &menuBar, CommandRegistry &registry)>;
    void addMenuBuilder(MenuBuilder builder);

    void setExportDocumentAsRichText(std::function<void(QuirewrightDocument &, QWidget *)> handler);
    // "As PDF...", "Print Page to PDF..." and "Print Document to PDF...".
    void setPdfOutput(std::function<void(QuirewrightDocument &, QWidget *)> exportDocument,
                      std::function<void(QuirewrightDocument &, QWidget *)> printPage,
                      std::function<void(QuirewrightDocument &, QWidget *)> printDocument);
    void setApplicationPreferencesOpener(std::function<void()> handler);
    void setDocumentPreferencesOpener(std::function<void(QuirewrightDocument &)> handler);

private:
    void buildMenuBar(QMenuBar &menuBar);

    QuirewrightApp &app_;
    std::unique_ptr<UserInteraction> ownedInteraction_;
    CommandHandlers handlers_;
    CommandRegistry registry_;
    FocusTracker tracker_;
    std::unique_ptr<NewItemCommands> newItemCommands_;
    std::unique_ptr<SaveCommands> saveCommands_;
    std::unique_ptr<ApplicationCommands> applicationCommands_;
    std::unique_ptr<DocumentCommands> documentCommands_;
    std::unique_ptr<ParagraphCommands> paragraphCommands_;
    std::unique_ptr<ViewCommands> viewCommands_;
    std::unique_ptr<FormatCommands> formatCommands_;
    std::unique_ptr<TextEditingCommands> textEditingCommands_;
    std::vector<MenuBuilder> menuBuilders_;
};

} // namespace qw
