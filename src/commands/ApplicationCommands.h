#pragma once

#include "commands/CommandEnvironment.h"

#include <QObject>
#include <QUrl>

namespace qw {

class CommandRegistry;
class UndoManager;

// The commands of the application as a whole:
// - "Undo" (Ctrl+Z) and "Redo" (Shift+Ctrl+Z) drive the frontmost document's undo manager; their titles
//   name the step ("Undo New Paragraph") and they are enabled exactly when there is a step to take;
//   before launching has finished they read "Undo" and "Redo" and are disabled;
// - "Application Preferences..." (Ctrl+,) shows the preferences through its installed handler (disabled
//   without one); "Document Preferences..." shows those of the frontmost document (disabled without a
//   document window or a handler, and for a read-only document);
// - "Quirewright - Introduction" opens the help pages in the browser (an alert names the address when
//   no browser takes them);
// - "Quit" (Ctrl+Q) closes every document and ends the application.
class ApplicationCommands : public QObject
{
    Q_OBJECT

public:
    static inline const QUrl helpSite = QUrl(QStringLiteral("https://quirewright.org/Quirewright/"));

    ApplicationCommands(CommandEnvironment environment, const CommandHandlers &handlers, QObject *parent = nullptr);
    ~ApplicationCommands() override;

    void registerIn(CommandRegistry &registry);

    // Opens the help pages in the browser; tells the user when there is no browser to take them.
    void openHelp();
    void undo();
    void redo();

private:
    UndoManager *undoManager() const;

    CommandEnvironment environment_;
    const CommandHandlers &handlers_;
};

} // namespace qw
