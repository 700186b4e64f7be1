#pragma once

#include "commands/CommandEnvironment.h"

#include <QObject>

namespace qw {

class CommandRegistry;
class QuirewrightDocument;

// The File menu items that act on the frontmost document as a whole: "Close" (Ctrl+W), "Save..."
// (Ctrl+S), "Duplicate" (Shift+Ctrl+S), "Move To..." (Alt+Shift+Ctrl+S), the "Export" submenu with
// "As PDF..." and "As Rich Text...", "Print Page to PDF..." (Ctrl+P) and "Print Document to PDF..."
// (Shift+Ctrl+P). Each is disabled while there is no frontmost document, Save and Move To also while it
// is read-only; "As Rich Text..." and the PDF items also need their installed handlers.
//
// - Save reports a failure (code 7); the document shows as edited until a save succeeds.
// - Duplicate saves, asks for a place, copies the package there and opens the copy here; a failed
//   copy is removed again and reported. The copy of a read-only document can be edited.
// - Move To saves, asks for a place, closes the document, moves its package and opens it from there;
//   when the move fails the document opens again from where it was (code 70). A document that cannot
//   be closed (its save failed) is not moved.
// The places they write are checked as PackageDestination says, before anything is closed or copied.
// Duplicate and Move To refuse, saying why, a document whose folder is gone or whose package's store
// another program replaced, before the panel opens and again once it closed.
class SaveCommands : public QObject
{
    Q_OBJECT

public:
    SaveCommands(CommandEnvironment environment, const CommandHandlers &handlers, QObject *parent = nullptr);
    ~SaveCommands() override;

    void registerIn(CommandRegistry &registry);

    void closeDocument();
    void saveDocument();
    void duplicateDocument();
    void moveDocument();
    void exportAsRichText();
    void exportAsPDF();
    void printPageToPDF();
    void printDocumentToPDF();

private:
    bool hasDocument() const;
    bool hasWritableDocument() const;
    // Runs `handler` for the frontmost document over its window; nothing without either.
    void runForFrontmost(const std::function<void(QuirewrightDocument &, QWidget *)> &handler);

    CommandEnvironment environment_;
    const CommandHandlers &handlers_;
};

} // namespace qw
