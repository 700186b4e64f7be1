/*
 * Turns the focused outline objects into insertions, deletions and visibility changes.
 * registerIn() ties each command id to an enabling condition and a handler, and buildMenu() then
 * places those actions in a menu, so registration comes first. Handlers read the targets again
 * when they run and keep nothing from the condition. An insertion picks an anchor, renumbers the
 * siblings if there is no room after it, then creates the new object there. A deletion settles on
 * its objects and hands them to StructureDeletion with the page controller.
 */
#include "commands/DocumentCommands.h"

#include "app/QuirewrightDocument.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/SiblingRoom.h"
#include "commands/StructureDeletion.h"
#include "commands/UserInteraction.h"
#include "model/Chapter.h"
#include "model/Note.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "window/ParagraphViewState.h"

#include <QMenu>
#include <QMenuBar>

#include <cstdio>

namespace qw {

namespace {

// An absent number stands for a missing neighbour, which keeps it distinct from a neighbour
// numbered 0.0. The chapter and page versions below work the same way.
std::optional<double> sectionNumber(const Section *section)
{
    return section ? std::optional(section->sectionSortNumber()) : std::nullopt;
}

std::optional<double> chapterNumber(const Chapter *chapter)
{
    return chapter ? std::optional(chapter->chapterSortNumber()) : std::nullopt;
}

std::optional<double> pageNumber(const Page *page)
{
    return page ? std::optional(page->pageSortNumber()) : std::nullopt;
}

// Sections have no container to renumber them: they are given 1.0, 2.0, ... in their order.
void renumberSections(const QList<Section *> &sorted)
{
    // Position in the list alone decides the number, so the list must already be in order.
    // Sections numbered 1.0, 2.5 and 2.5 become 1.0, 2.0 and 3.0.
    double number = 1.0;
    for (Section *section : sorted) {
        // Whole numbers counted up from 1.0 are exact in a double, so the plain comparison holds
        // and a section that already has its number is not written to.
        if (section->sectionSortNumber() != number)
            section->setSectionSortNumber(number);
        number += 1.0;
    }
}

// The page a paragraph stands on: a sub-paragraph's is its top-level paragraph's.
Page *pageHolding(const Paragraph *paragraph)
{
    return paragraph ? paragraph->rootParagraph()->page() : nullptr;
}

// How a focused sub-paragraph, which has no page of its own, leads up the outline: New Section takes it
// as leading to no section, Delete Section through its top-level paragraph to the section holding it.
enum class SubParagraphs { leadNowhere, leadThroughTopLevelParagraph };

// The section the focused values lead to: the first of section, chapter, page and paragraph that is
// present, followed up the outline. `anyPresent` tells whether one of them was.
Section *focusedSection(const FocusedValues &values, SubParagraphs subParagraphs, bool &anyPresent)
{
    // Presence is reported apart from the result. A focused chapter without a section returns null
    // with anyPresent true, and the remaining values are not tried, so a caller can tell a dead
    // end from no focus at all.
    anyPresent = true;
    if (values.focusedSection)
        return values.focusedSection;
    if (values.focusedChapter)
        return CommandTargets::sectionOf(values.focusedChapter);
    if (values.focusedPage)
        return CommandTargets::sectionOf(CommandTargets::chapterOf(values.focusedPage));
    if (const Paragraph *paragraph = values.focusedParagraph) {
        // With leadNowhere a sub-paragraph gives a null page here, and the null runs through both
        // helpers below to a null section.
        const Page *page =
            subParagraphs == SubParagraphs::leadThroughTopLevelParagraph ? pageHolding(paragraph) : paragraph->page();
        return CommandTargets::sectionOf(CommandTargets::chapterOf(page));
    }
    anyPresent = false;
    return nullptr;
}

// The paragraph whose text, or whose side note's text, has the keyboard focus.
Paragraph *paragraphBeingEdited(const ParagraphViewState *state)
{
    if (!state)
        return nullptr;
    if (Paragraph *paragraph = state->paragraph())
        return paragraph;
    // A side note's state has no paragraph of its own, so the note leads to the one it belongs to.
    // A deleted note whose text view still has the focus leads nowhere.
    const Note *note = state->note();
    return note && !note->isDeleted() ? note->paragraph() : nullptr;
}

PageController *pageControllerOf(QuirewrightDocument *document)
{
    return document ? document->pageController() : nullptr;
}

// The selection when it holds something, else the one object given (none: empty).
template<typename T>
QList<T *> selectionOr(const std::optional<QSet<T *>> &selection, T *single)
{
    // An empty set counts as no selection and falls back to the single object. With three pages
    // selected and a fourth focused, the result is the three. A QSet has no defined order, so
    // callers must not take the list to be in outline order.
    if (selection && !selection->isEmpty())
        return QList<T *>(selection->cbegin(), selection->cend());
    return single ? QList<T *>{single} : QList<T *>{};
}

} // namespace

// targets_ keeps a reference to the environment's tracker, so the tracker must outlive this
// object.
DocumentCommands::DocumentCommands(CommandEnvironment environment, QObject *parent)
    : QObject(parent)
    , environment_(environment)
    , targets_(environment.tracker)
{
}

DocumentCommands::~DocumentCommands() = default;

void DocumentCommands::registerIn(CommandRegistry &registry)
{
    // Reads the values afresh at each evaluation. They are empty for a read-only document, which
    // disables these commands without a separate test. The callbacks capture this, so the registry
    // must not run them once this object is gone.
    const auto whenFocused = [this](auto condition) {
        return CommandRegistry::enabledWhen([this, condition] { return condition(targets_.values()); });
    };
    registry.add(commandIds::newSection, QStringLiteral("New Section"), {},
                 CommandRegistry::enabledWhen([this] { return targets_.editableDocument() != nullptr; }),
                 [this] { newSection(); });
    registry.add(commandIds::newChapter, QStringLiteral("New Chapter"), {},
                 whenFocused([](const FocusedValues &v) { return v.focusedPage || v.focusedChapter || v.focusedSection; }),
                 [this] { newChapter(); });
    registry.add(commandIds::newPage, QStringLiteral("New Page"), {},
                 whenFocused([](const FocusedValues &v) { return v.focusedParagraph || v.focusedPage || v.focusedChapter; }),
                 [this] { newPage(); });
    // An editable document is enough here, because with nothing focused the handler can still
    // offer the edited paragraph's section or the last one.
    registry.add(commandIds::deleteSection, QStringLiteral("Delete Section"), {},
                 CommandRegistry::enabledWhen([this] { return targets_.editableDocument() != nullptr; }),
                 [this] { deleteSection(); });
    // The selection is tested for presence, not content. A present but empty set enables the
    // command, and the handler then does nothing unless a focused object leads to a chapter.
    registry.add(commandIds::deleteChapters, QStringLiteral("Delete Chapters"), {},
                 whenFocused([](const FocusedValues &v) {
                     return v.focusedPage || v.focusedChapter || v.focusedSection || v.selectedChapters;
                 }),
                 [this] { deleteChapters(); });
    registry.add(commandIds::deletePages, QStringLiteral("Delete Pages"), {},
                 whenFocused([](const FocusedValues &v) {
                     return v.focusedParagraph || v.focusedPage || v.focusedChapter || v.selectedPages;
                 }),
                 [this] { deletePages(); });
    // This condition does not go through whenFocused because it also asks for the text view with
    // the keyboard focus, which is not among the focused values.
    registry.add(commandIds::deleteParagraphs, QStringLiteral("Delete Paragraphs"), {},
                 CommandRegistry::enabledWhen([this] {
                     const FocusedValues v = targets_.values();
                     return v.focusedPage || v.focusedParagraph || v.selectedParagraphs || targets_.firstResponderState();
                 }),
                 [this] { deleteParagraphs(); });
    registry.add(commandIds::hideLevel, QStringLiteral("Hide Level"), {},
                 whenFocused([](const FocusedValues &v) { return v.focusedSection || v.focusedChapter; }),
                 [this] { hideLevel(); });
    registry.add(commandIds::showHigherLevel, QStringLiteral("Show Higher Level"), {},
                 CommandRegistry::enabledWhen([this] { return canShowHigherLevel(); }), [this] { showHigherLevel(); });
}

void DocumentCommands::buildMenu(QMenuBar &menuBar, CommandRegistry &registry)
{
    QMenu *menu = menuBar.addMenu(QStringLiteral("&Document"));
    registry.watchMenu(menu);
    // The menu holds the registry's own action objects, so enabling or disabling one there shows
    // directly in its menu item.
    for (const QString &id : {commandIds::newSection, commandIds::newChapter, commandIds::newPage})
        menu->addAction(registry.action(id));
    menu->addSeparator();
    for (const QString &id : {commandIds::deleteSection, commandIds::deleteChapters, commandIds::deletePages,
                              commandIds::deleteParagraphs}) {
        if (QAction *action = registry.action(id))
            menu->addAction(action);
    }
    menu->addSeparator();
    menu->addAction(registry.action(commandIds::hideLevel));
    menu->addAction(registry.action(commandIds::showHigherLevel));
}

void DocumentCommands::newSection()
{
    QuirewrightDocument *document = targets_.editableDocument();
    if (!document)
        return;
    bool anyFocused = false;
    Section *anchor = focusedSection(targets_.values(), SubParagraphs::leadNowhere, anyFocused);
    // A focused sub-paragraph leads to no section; the new section then goes last rather than taking
    // the number of a first section beside the others.
    const QList<Section *> sections = document->sortedSections();
    if (!anchor && !sections.isEmpty())
        anchor = sections.constLast();

    PageController *pageController = document->pageController();
    // The page controller only affects what the window shows; without one the section is still
    // inserted.
    if (pageController)
        pageController->showTableOfContent();

    if (anchor) {
        // Renumbering must come before the insertion, which needs a gap to land in. With sections
        // at 1.0, 2.0 and 2.0 and the second as anchor, the numbers become 1.0, 2.0 and 3.0,
        // leaving a gap of 1.0 after the anchor. A last section has no next one, so its upper
        // number is absent.
        if (!siblingroom::hasRoomBetween(sectionNumber(anchor), sectionNumber(anchor->nextSection())))
            renumberSections(sections);
        anchor->insertSectionAfter();
    } else {
        // Reached only when the document has no sections, since otherwise the last one became the
        // anchor.
        createSection(document, nullptr, nullptr);
    }
}

void DocumentCommands::newChapter()
{
    const FocusedValues values = targets_.values();
    // The order of these tests is the precedence: chapter, page, paragraph, then section. With a
    // chapter and its section both focused, the new chapter follows the focused one and not the
    // section's last.
    Chapter *anchor = nullptr;
    if (values.focusedChapter)
        anchor = values.focusedChapter;
    else if (values.focusedPage)
        anchor = CommandTargets::chapterOf(values.focusedPage);
    else if (values.focusedParagraph)
        anchor = CommandTargets::chapterOf(values.focusedParagraph);
    else if (values.focusedSection)
        anchor = values.focusedSection->lastChapter();

    QuirewrightDocument *document = targets_.editableDocument();
    PageController *pageController = document ? document->pageController() : nullptr;
    if (!anchor) {
        // A focused section without chapters has no last chapter to serve as anchor, so its first
        // chapter is created with no neighbours.
        if (values.focusedSection)
            createChapter(values.focusedSection, nullptr, nullptr);
        return;
    }
    Section *section = anchor->section();
    // Without a section there is no container to insert into, so the table of contents comes up
    // and no chapter is created.
    if (!section) {
        if (pageController)
            pageController->showTableOfContent();
        return;
    }
    if (pageController)
        pageController->navigate(section->id());
    // Two chapters that both stand at 3.0 leave nothing between them, so the section is renumbered
    // before the new chapter is placed.
    if (!siblingroom::hasRoomBetween(chapterNumber(anchor), chapterNumber(anchor->nextChapterInSection())))
        section->renumberChapters();
    createChapter(section, anchor, anchor->nextChapterInSection());
}

void DocumentCommands::newPage()
{
    const FocusedValues values = targets_.values();
    // The page comes before the paragraph and the paragraph before the chapter. A sub-paragraph
    // gives no anchor here because its own page() is null, whereas the deletions climb to its
    // top-level paragraph through pageHolding().
    Page *anchor = nullptr;
    if (values.focusedPage)
        anchor = values.focusedPage;
    else if (values.focusedParagraph)
        anchor = values.focusedParagraph->page();
    else if (values.focusedChapter)
        anchor = values.focusedChapter->lastPage();

    if (!anchor) {
        // An empty focused chapter has no last page, so its first page is created with no
        // neighbours.
        if (values.focusedChapter)
            createPage(values.focusedChapter, nullptr, nullptr);
        return;
    }
    Chapter *chapter = anchor->chapter();
    if (!chapter)
        return;
    // A null next page means the anchor is the last one, so only the lower number is present.
    if (!siblingroom::hasRoomBetween(pageNumber(anchor), pageNumber(anchor->nextPageInChapter())))
        chapter->renumberPages();
    createPage(chapter, anchor, anchor->nextPageInChapter());
}

void DocumentCommands::deleteSection()
{
    QuirewrightDocument *document = targets_.editableDocument();
    if (!document)
        return;
    bool outlineFocused = false;
    Section *section = focusedSection(targets_.values(), SubParagraphs::leadThroughTopLevelParagraph, outlineFocused);
    // The question is asked only when no outline value is focused. A focused object that leads to
    // no section leaves the pointer null and deletes nothing, rather than falling back to the last
    // section.
    if (!outlineFocused)
        section = sectionToDeleteAfterAsking(*document);
    if (section)
        StructureDeletion::deleteSection(section, pageControllerOf(document));
}

Section *DocumentCommands::sectionToDeleteAfterAsking(const QuirewrightDocument &document)
{
    // Returns the section on consent and null on refusal, which deleteSection() takes as nothing
    // to do. The title goes in with a single arg() call, so a title that itself contains %1 is not
    // expanded again.
    const auto confirmed = [this](Section *section, const QString &question, const QString &reason) -> Section * {
        const QString title = section->title().isEmpty() ? QStringLiteral("Untitled") : section->title();
        const QString consequence = QStringLiteral(" The section is deleted with its chapters, pages and paragraphs.");
        const bool yes = environment_.interaction.confirm(
            {question.arg(title), reason + consequence, QStringLiteral("Delete Section")});
        return yes ? section : nullptr;
    };
    // The text being edited leads to its section, which the user did not point at itself.
    if (Paragraph *edited = paragraphBeingEdited(targets_.firstResponderState())) {
        Section *section = CommandTargets::sectionOf(CommandTargets::chapterOf(pageHolding(edited)));
        // Stops here instead of falling through, which would offer the last section while a
        // paragraph elsewhere is being edited.
        if (!section)
            return nullptr;
        return confirmed(section, QStringLiteral("Do you want to delete the section \u201C%1\u201D?"),
                         QStringLiteral("It holds the paragraph being edited."));
    }
    // Nothing leads to a section: the last one goes.
    const QList<Section *> sections = document.sortedSections();
    if (sections.isEmpty())
        return nullptr;
    return confirmed(sections.constLast(), QStringLiteral("Do you want to delete the last section \u201C%1\u201D?"),
                     QStringLiteral("No section is selected."));
}

void DocumentCommands::deleteChapters()
{
    const FocusedValues values = targets_.values();
    // The fallback is worked out even when chapters are selected; selectionOr() decides between
    // them. With both a paragraph and a section focused, the paragraph's chapter is taken, not the
    // section's last.
    Chapter *single = nullptr;
    if (values.focusedChapter)
        single = values.focusedChapter;
    else if (values.focusedPage)
        single = CommandTargets::chapterOf(values.focusedPage);
    else if (values.focusedParagraph)
        single = CommandTargets::chapterOf(pageHolding(values.focusedParagraph));
    else if (values.focusedSection)
        single = values.focusedSection->lastChapter();
    const QList<Chapter *> chapters = selectionOr(values.selectedChapters, single);
    if (!chapters.isEmpty())
        StructureDeletion::deleteChapters(chapters, pageControllerOf(targets_.editableDocument()));
}

void DocumentCommands::deletePages()
{
    const FocusedValues values = targets_.values();
    Page *single = nullptr;
    if (values.focusedPage)
        single = values.focusedPage;
    else if (values.focusedParagraph)
        single = pageHolding(values.focusedParagraph);
    else if (values.focusedChapter)
        single = values.focusedChapter->lastPage();
    const QList<Page *> pages = selectionOr(values.selectedPages, single);
    // Returns before the message, so a run that finds no pages prints nothing.
    if (pages.isEmpty())
        return;
    // The size type of a QList differs between platforms, so the cast makes it match %lld. The
    // flush puts the line out before the deletion starts, even when stdout is buffered.
    std::printf("Deleting %lld pages\n", static_cast<long long>(pages.size()));
    std::fflush(stdout);
    StructureDeletion::deletePages(pages, pageControllerOf(targets_.editableDocument()));
}

void DocumentCommands::deleteParagraphs()
{
    const FocusedValues values = targets_.values();
    // A side note's text view has a state whose paragraph() is null, and the chain ends there.
    // Without a selection nothing is then deleted; the focused page's last paragraph is not taken
    // instead.
    Paragraph *single = nullptr;
    if (values.focusedParagraph)
        single = values.focusedParagraph;
    else if (const ParagraphViewState *state = targets_.firstResponderState())
        single = state->paragraph();
    else if (values.focusedPage)
        single = values.focusedPage->lastParagraph();
    const QList<Paragraph *> paragraphs = selectionOr(values.selectedParagraphs, single);
    if (!paragraphs.isEmpty())
        StructureDeletion::deleteParagraphs(paragraphs, pageControllerOf(targets_.editableDocument()));
}

void DocumentCommands::hideLevel()
{
    const FocusedValues values = targets_.values();
    // Only one object is hidden per call. With both focused, the section is hidden and the chapter
    // keeps its own flag.
    if (values.focusedSection)
        values.focusedSection->setHidden(true);
    else if (values.focusedChapter)
        values.focusedChapter->setHidden(true);
}

void DocumentCommands::showHigherLevel()
{
    const FocusedValues values = targets_.values();
    // The level shown again is the container of the focused object, not the object itself. The
    // page is looked at only when no chapter is focused.
    if (values.focusedChapter) {
        if (Section *section = values.focusedChapter->section())
            section->setHidden(false);
    } else if (values.focusedPage) {
        if (Chapter *chapter = values.focusedPage->chapter())
            chapter->setHidden(false);
    }
}

bool DocumentCommands::canShowHigherLevel() const
{
    const FocusedValues values = targets_.values();
    if (!values.focusedChapter && !values.focusedPage)
        return false;
    // A chapter outside any section, or in a section already shown, has no hidden level above it
    // to bring back.
    if (values.focusedChapter) {
        const Section *section = values.focusedChapter->section();
        if (!section || !section->hidden())
            return false;
    }
    if (values.focusedPage) {
        const Chapter *chapter = values.focusedPage->chapter();
        if (chapter && !chapter->hidden())
            return false;
    }
    return true;
}

} // namespace qw

#include "moc_DocumentCommands.cpp"
