#pragma once

#include "commands/CommandEnvironment.h"
#include "commands/CommandTargets.h"

#include <QObject>

class QMenuBar;

namespace qw {

class CommandRegistry;
class QuirewrightDocument;
class Section;

// The "Document" menu: it grows and trims the outline next to what the user works on.
//
// - "New Section" (the frontmost document has a window): after the focused section, or the section of
//   the focused chapter, page or paragraph, else after the last section; the table of contents comes to
//   the front and lists it.
// - "New Chapter" (a page, chapter or section is focused): after the focused chapter, the focused page's
//   chapter, the focused paragraph's chapter, or the focused section's last chapter; the window shows the
//   chapter's section.
// - "New Page" (a paragraph, page or chapter is focused): after the focused page, the focused
//   paragraph's page, or the focused chapter's last page; the window stays where it is.
// - "Hide Level" (a section or chapter is focused) hides the focused section, else chapter, from the
//   reading order; "Show Higher Level" shows again the hidden section of a focused chapter, or the hidden
//   chapter of a focused page.
// - The four deletions (see StructureDeletion).
//
// A new object takes the midpoint of its neighbours' sort numbers; when the neighbours leave no room
// (they share a number) the container is renumbered first, so two siblings never share a number. No item
// has a shortcut; an enabled item that finds nothing to act on does nothing.
class DocumentCommands : public QObject
{
    Q_OBJECT

public:
    DocumentCommands(CommandEnvironment environment, QObject *parent = nullptr);
    ~DocumentCommands() override;

    void registerIn(CommandRegistry &registry);
    // Adds the "Document" menu over the registered actions.
    static void buildMenu(QMenuBar &menuBar, CommandRegistry &registry);

    void newSection();
    void newChapter();
    void newPage();
    // The deletions: "Delete Section" (the frontmost document has a window) the section the focused
    // values lead to, else, after the user agreed, the section of the paragraph whose text (or side
    // note's text) is being edited, else, after the user agreed, the last section; "Delete Chapters" (a
    // page, chapter, section or chapter selection is present) the selected chapters, else the focused
    // chapter, the focused page's or paragraph's chapter, or the focused section's last chapter; "Delete
    // Pages" (a paragraph, page, chapter or page selection) the selected pages, else the focused page,
    // the focused paragraph's page or the focused chapter's last page; "Delete Paragraphs" (a page,
    // paragraph, paragraph selection or text in focus) the selected paragraphs, else the focused
    // paragraph, else the paragraph of the text in focus, else the focused page's last paragraph. A
    // sub-paragraph leads to the page, chapter and section of its top-level paragraph. See
    // StructureDeletion.
    void deleteSection();
    void deleteChapters();
    void deletePages();
    void deleteParagraphs();

    void hideLevel();
    void showHigherLevel();
    bool canShowHigherLevel() const;

private:
    // With no section, chapter, page or paragraph focused: the section to delete once the user agreed.
    Section *sectionToDeleteAfterAsking(const QuirewrightDocument &document);

    CommandEnvironment environment_;
    CommandTargets targets_;
};

} // namespace qw
