#pragma once

#include "commands/CommandEnvironment.h"
#include "commands/CommandTargets.h"
#include "model/ParagraphItem.h"
#include "window/ContentViewState.h"

#include <QObject>

class QMenuBar;

namespace qw {

class CommandRegistry;
class Paragraph;
class ParagraphTextController;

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
//   does not move up, a first paragraph does not move down. The moved paragraph stays in sight: its new
//   parent opens, and the keyboard focus that its text had returns to it in its new place.
//
// - "New Figure" (Ctrl+Alt+Meta+F), "New Table" (…+T), "New Movie..." (…+M) and "New PDF..." (…+P),
//   enabled while a paragraph's or a side note's text has the keyboard focus, insert at its selection;
//   with only a title in focus they are dimmed.
// - "New Anchor..." (…+A) asks for a name and puts an anchor at the selection of the paragraph text in
//   focus; "New Link..." (…+L) offers the document's anchors and links the chosen one there. Both are
//   enabled only while a paragraph's text has the focus. An empty name is refused.
// - "Delete Figure", "Delete Table", "Delete Movie" and "Delete PDF", each enabled while an item of its
//   kind has the keyboard focus, delete that item as one undo step (ItemDeletion).
// - "Hide Side Column" or "Show Side Column" (a target): hides the side note of the text in focus, or
//   shows it again, or gives the paragraph a side note; "Delete Side Column" (a text in focus whose
//   paragraph has a side note, in an editable document) removes the side note as the undo step "Delete
//   Side Column".
// - "Focus" shows the paragraph of the text in focus by itself as the page; "Defocus", while it is
//   shown so, shows its page again.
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
    bool isSideColumnShown() const;
    void hideSideColumn();
    void showSideColumn();
    void deleteSideColumn();
    void deleteFocusedItem(ParagraphItemKind kind);
    void newAnchor();
    void newLink();

private:
    void registerItemCommands(CommandRegistry &registry);
    void registerSideColumnCommands(CommandRegistry &registry);
    // The part of `paragraph` that has the keyboard focus: its text, or its title (on the page or in an
    // outline); none when the focus is elsewhere.
    std::optional<ParagraphFocusPart> focusedPartOf(const Paragraph &paragraph) const;
    // Opens the moved paragraph's new ancestors and, when its title or text had the keyboard focus, hands
    // the focus back to it once the view in its new place exists.
    void keepInSight(const Paragraph &moved, std::optional<ParagraphFocusPart> focusedPart);
    // The controller of the paragraph or side-note text in focus; null without one.
    ParagraphTextController *firstResponderController() const;
    // The focused item view's item when it is of that kind and in a document that may be changed.
    ParagraphItem *focusedItem(ParagraphItemKind kind) const;

    CommandEnvironment environment_;
    CommandTargets targets_;
};

} // namespace qw
