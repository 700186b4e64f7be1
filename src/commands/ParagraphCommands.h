#pragma once

#include "commands/CommandEnvironment.h"
#include "commands/CommandTargets.h"

#include <QObject>

class QMenuBar;

namespace qw {

class CommandRegistry;
class Paragraph;

// The "Paragraph" menu. Its target paragraph is the focused paragraph, else the paragraph whose text
// has the keyboard focus.
//
// - "New Paragraph" (a page is focused, or a target): a paragraph right after the target at its level;
//   with no text in focus, after the focused page's last paragraph; otherwise a first paragraph of the
//   focused page, before the others.
// - "New Sub-Paragraph": a last sub-paragraph of the target.
// - "Move Up" (Ctrl++) and "Move Down" (Ctrl+Shift+-) change the target's nesting, never its order among
//   siblings: up out of its parent to stand right after it (Paragraph::moveUp), down into the sibling
//   before it as that one's last sub-paragraph (Paragraph::moveIntoParagraph). A top-level paragraph
//   does not move up, a first paragraph does not move down.
//
// New paragraphs never share a sort number with a sibling: where the neighbours leave no room the
// siblings are renumbered first.
class ParagraphCommands : public QObject
{
    Q_OBJECT

public:
    ParagraphCommands(CommandEnvironment environment, QObject *parent = nullptr);
    ~ParagraphCommands() override;

    void registerIn(CommandRegistry &registry);
    // Adds the "Paragraph" menu over the registered actions.
    static void buildMenu(QMenuBar &menuBar, CommandRegistry &registry);

    void newParagraph();
    void newSubParagraph();
    void moveParagraphUp();
    void moveParagraphDown();

private:
    CommandEnvironment environment_;
    CommandTargets targets_;
};

} // namespace qw
