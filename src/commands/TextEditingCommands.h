#pragma once

#include "commands/CommandEnvironment.h"

#include <QObject>

namespace qw {

class CommandRegistry;

// The Edit menu's text items: "Cut" (Ctrl+X), "Copy" (Ctrl+C), "Paste" (Ctrl+V) and "Select All"
// (Ctrl+A) go to the widget with the keyboard focus when it offers them (a text field, a paragraph's
// text), Cut and Paste only when it is not read-only; "Paste and Match Style" (Ctrl+Shift+V) puts the clipboard's plain text into the paragraph or
// side-note text in focus, in the style at the insertion point.
class TextEditingCommands : public QObject
{
    Q_OBJECT

public:
    TextEditingCommands(CommandEnvironment environment, QObject *parent = nullptr);
    ~TextEditingCommands() override;

    void registerIn(CommandRegistry &registry);
    void pasteAndMatchStyle();

private:
    CommandEnvironment environment_;
};

} // namespace qw
