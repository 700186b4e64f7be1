#pragma once

#include "commands/CommandEnvironment.h"
#include "commands/CommandTargets.h"

#include <QDateTime>
#include <QObject>

class QMenuBar;

namespace qw {

class CommandRegistry;
class ParagraphTextEdit;

// The "Format" menu over the paragraph or side-note text in focus:
// - "Font..." (Ctrl+T) shows the font dialog for the selection; "Bold" (Ctrl+B), "Italic" (Ctrl+I) and
//   "Underline" (Ctrl+U) switch the style of the selection (or of what is typed next); "Align Left",
//   "Center", "Justify" and "Align Right" align the selected paragraphs;
// - "Toggle Text Lines" shows or hides the ruled lines of the text in focus;
// - "Insert Date" writes the current date and time in the document's date and time patterns ("<date> -
//   <time>", or whichever is set): appended to the title of the focused section, chapter, page or
//   paragraph, else at the selection of the text in focus.
// Everything but "Insert Date" needs a text in focus. Each change is one undo step named as its command
// ("Undo Center", "Undo Insert Date"), apart from the typing around it; the font dialog's is "Font".
class FormatCommands : public QObject
{
    Q_OBJECT

public:
    FormatCommands(CommandEnvironment environment, QObject *parent = nullptr);
    ~FormatCommands() override;

    void registerIn(CommandRegistry &registry);
    static void buildMenu(QMenuBar &menuBar, CommandRegistry &registry);

    // The text "Insert Date" writes at that moment, from the frontmost document's patterns.
    QString dateText(const QDateTime &moment) const;
    void insertDate();

private:
    ParagraphTextEdit *focusedTextView() const;

    CommandEnvironment environment_;
    CommandTargets targets_;
};

} // namespace qw
