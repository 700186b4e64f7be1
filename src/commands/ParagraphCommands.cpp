/*
 * Provides the commands of the Paragraph menu: creating, nesting and deleting paragraphs and their
 * items, anchors and links, and the side column. registerIn() hands the registry closures that
 * look up their target through the focus tracker each time they run, so no target is kept between
 * calls. buildMenu() then arranges the registered actions. Structural changes go to the model,
 * with sort numbers spread out first where two siblings are too close, while side column and focus
 * changes go to the view states of the window.
 */
#include "commands/ParagraphCommands.h"

#include "app/DocumentWindow.h"
#include "app/QuirewrightApp.h"
#include "app/QuirewrightDocument.h"
#include "app/QuirewrightState.h"
#include "commands/AnchorRequests.h"
#include "lists/views/AnchorListPanel.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/FocusTracker.h"
#include "commands/SiblingRoom.h"
#include "items/ItemDeletion.h"
#include "model/Note.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
#include "commands/InsertionAtSelection.h"
#include "commands/ParagraphNavigation.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextEdit.h"
#include "text/SideColumn.h"
#include "text/TextAnchorsAndLinks.h"
#include "window/ParagraphItemViewState.h"
#include "window/ContentViewState.h"
#include "window/ParagraphViewState.h"
#include "window/WindowContentViewState.h"

#include <QDebug>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QPointer>

namespace qw {

namespace {

// The paragraph's siblings in order: its parent's sub-paragraphs, else its page's paragraphs.
QList<Paragraph *> sortedSiblingsOf(const Paragraph *paragraph)
{
    // The parent decides when there is one; the page is asked only for a paragraph without a
    // parent. With neither, the list is empty.
    if (const Paragraph *parent = paragraph->parent())
        return parent->sortedChildren();
    if (const Page *page = paragraph->page())
        return page->sortedParagraphs();
    return {};
}

// Picks the holder in the same order as sortedSiblingsOf, so the siblings that were measured are
// the ones that get new numbers.
void renumberSiblingsOf(Paragraph *paragraph)
{
    if (Paragraph *parent = paragraph->parent())
        parent->renumberChildren();
    else if (Page *page = paragraph->page())
        page->renumberParagraphs();
}

// Makes room right after `anchor` among its siblings for a new paragraph or one moved there.
void makeRoomAfter(Paragraph *anchor)
{
    const QList<Paragraph *> siblings = sortedSiblingsOf(anchor);
    const qsizetype index = siblings.indexOf(anchor);
    // There is no upper bound when the anchor comes last: with three siblings and index 2, 3 < 3
    // fails. The test for a negative index matters too, since an anchor that was not found (-1)
    // would otherwise take the first sibling as its successor.
    const std::optional<double> next = index >= 0 && index + 1 < siblings.size()
                                           ? std::optional(siblings[index + 1]->paragraphSortNumber())
                                           : std::nullopt;
    // Sort numbers are doubles, and only finitely many fit between two of them. Renumbering waits
    // until the gap is used up, so an ordinary insertion leaves the siblings' numbers alone.
    if (!siblingroom::hasRoomBetween(anchor->paragraphSortNumber(), next))
        renumberSiblingsOf(anchor);
}

UndoManager *undoManagerOf(const Paragraph &paragraph)
{
    const ObjectContext *context = paragraph.context();
    // Null for a paragraph that belongs to no context.
    return context ? context->undoManager() : nullptr;
}

void insertParagraphAfter(Paragraph *anchor)
{
    makeRoomAfter(anchor);
    anchor->insertParagraphAfter();
}

// A new paragraph before the page's others (1.0 on an empty page, else half the first one's number).
void insertFirstParagraph(Page *page)
{
    const QList<Paragraph *> existing = page->sortedParagraphs();
    // Halving the first number again and again drives it towards zero, so the room in front has to
    // be checked as well. This must come before the number is computed: the line below reads the
    // first paragraph's number afresh and so sees the renumbered value.
    if (!existing.isEmpty() && !siblingroom::hasRoomBetween(std::nullopt, existing.constFirst()->paragraphSortNumber()))
        page->renumberParagraphs();
    // A first paragraph at 1.0 gives 0.5, and the next insertion in front gives 0.25. The list was
    // taken before the new paragraph exists, so the new one cannot be mistaken for the first.
    const double number = existing.isEmpty() ? 1.0 : existing.constFirst()->paragraphSortNumber() * 0.5;
    if (Paragraph *made = createParagraphOnPage(page))
        made->setParagraphSortNumber(number);
}

} // namespace

ParagraphCommands::ParagraphCommands(CommandEnvironment environment, QObject *parent)
    : QObject(parent)
    , environment_(environment)
    , targets_(environment.tracker)
{
}

ParagraphCommands::~ParagraphCommands() = default;

// The closures capture this object, so it must live for as long as the registry may call them.
void ParagraphCommands::registerIn(CommandRegistry &registry)
{
    const auto withTarget = CommandRegistry::enabledWhen([this] { return targets_.targetParagraph() != nullptr; });
    // Enabled by a focused page alone as well, because newParagraph() can place a paragraph on a
    // page without a target.
    registry.add(commandIds::newParagraph, QStringLiteral("New Paragraph"), {},
                 CommandRegistry::enabledWhen([this] { return targets_.values().focusedPage || targets_.targetParagraph(); }),
                 [this] { newParagraph(); });
    registry.add(commandIds::newSubParagraph, QStringLiteral("New Sub-Paragraph"), {}, withTarget,
                 [this] { newSubParagraph(); });
    // On most keyboards "+" is a shifted key: the sequence without Shift matches it.
    registry.add(commandIds::moveParagraphUp, QStringLiteral("Move Up"), QKeySequence(Qt::CTRL | Qt::Key_Plus), withTarget,
                 [this] { moveParagraphUp(); });
    registry.add(commandIds::moveParagraphDown, QStringLiteral("Move Down"),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Minus), withTarget, [this] { moveParagraphDown(); });
    registerItemCommands(registry);
    registerSideColumnCommands(registry);
}

void ParagraphCommands::registerItemCommands(CommandRegistry &registry)
{
    const auto itemKeys = [](Qt::Key key) { return QKeySequence(Qt::META | Qt::CTRL | Qt::ALT | key); };
    // They insert at the selection of the paragraph's or side note's text in focus: with only a title in
    // focus there is none, and they are dimmed.
    const auto withTextTarget =
        CommandRegistry::enabledWhen([this] { return targets_.firstResponderState() != nullptr; });
    // Turns an insertion method into a command action. The focused text is looked up when the
    // action runs, not when it is registered, and a focus lost in between makes the action do
    // nothing. The method pointer is captured by value because the parameter is gone by then.
    const auto onFocusedText = [this](void (InsertionAtSelection::*insert)()) {
        return [this, insert] {
            if (ParagraphViewState *state = targets_.firstResponderState())
                (InsertionAtSelection(*state).*insert)();
        };
    };
    registry.add(commandIds::newFigure, QStringLiteral("New Figure"), itemKeys(Qt::Key_F), withTextTarget,
                 onFocusedText(&InsertionAtSelection::insertFigure));
    registry.add(commandIds::newTable, QStringLiteral("New Table"), itemKeys(Qt::Key_T), withTextTarget,
                 onFocusedText(&InsertionAtSelection::insertTable));
    registry.add(commandIds::newMovie, QStringLiteral("New Movie..."), itemKeys(Qt::Key_M), withTextTarget,
                 onFocusedText(&InsertionAtSelection::insertMovie));
    registry.add(commandIds::newPDF, QStringLiteral("New PDF..."), itemKeys(Qt::Key_P), withTextTarget,
                 onFocusedText(&InsertionAtSelection::insertPDF));

    // An anchor or a link goes at the selection of a paragraph's text in focus, never a side note's.
    const auto withParagraphText = CommandRegistry::enabledWhen([this] {
        const ParagraphViewState *state = targets_.firstResponderState();
        return state && state->paragraph();
    });
    registry.add(commandIds::newAnchor, QStringLiteral("New Anchor..."), itemKeys(Qt::Key_A), withParagraphText,
                 [this] { newAnchor(); });
    registry.add(commandIds::newLink, QStringLiteral("New Link..."), itemKeys(Qt::Key_L), withParagraphText,
                 [this] { newLink(); });

    const struct
    {
        QString id;
        ParagraphItemKind kind;
    } deletions[] = {{commandIds::deleteFigure, ParagraphItemKind::figure},
                     {commandIds::deleteTable, ParagraphItemKind::table},
                     {commandIds::deleteMovie, ParagraphItemKind::movie},
                     {commandIds::deletePDF, ParagraphItemKind::pdfObject}};
    for (const auto &deletion : deletions) {
        // Copied for the closures, which outlive the local table. The same focusedItem(kind) test
        // decides whether the command is enabled and, again at run time, what it deletes.
        const ParagraphItemKind kind = deletion.kind;
        registry.add(deletion.id, ItemDeletion::actionName(kind), {},
                     CommandRegistry::enabledWhen([this, kind] { return focusedItem(kind) != nullptr; }),
                     [this, kind] { deleteFocusedItem(kind); });
    }
}

void ParagraphCommands::registerSideColumnCommands(CommandRegistry &registry)
{
    // The side column is the text view's: with only the paragraph's title in focus there is none to act on.
    registry.add(commandIds::toggleSideColumn, QStringLiteral("Show Side Column"), {},
                 [this] {
                     // The label and the action below both ask isSideColumnShown(), so the menu
                     // offers the opposite of the present state: "Hide Side Column" while the
                     // width is above zero, otherwise "Show Side Column".
                     return CommandState{targets_.targetParagraph() && targets_.firstResponderState(),
                                         isSideColumnShown() ? QStringLiteral("Hide Side Column")
                                                             : QStringLiteral("Show Side Column")};
                 },
                 [this] {
                     if (isSideColumnShown())
                         hideSideColumn();
                     else
                         showSideColumn();
                 });
    registry.add(commandIds::deleteSideColumn, QStringLiteral("Delete Side Column"), {},
                 CommandRegistry::enabledWhen([this] {
                     ParagraphTextController *controller = firstResponderController();
                     return controller && SideColumn(*controller).canDelete();
                 }),
                 [this] { deleteSideColumn(); });
    registry.add(commandIds::focusParagraph, QStringLiteral("Focus"), {},
                 [this] {
                     const ParagraphViewState *state = targets_.firstResponderState();
                     // A paragraph already displayed on its own turns the command into "Defocus",
                     // which navigates back to the page; otherwise "Focus" navigates to the
                     // paragraph.
                     const bool shownAlone = state && state->isDisplayedObject();
                     return CommandState{targets_.targetParagraph() != nullptr,
                                         shownAlone ? QStringLiteral("Defocus") : QStringLiteral("Focus")};
                 },
                 [this] {
                     ParagraphViewState *state = targets_.firstResponderState();
                     if (!state)
                         return;
                     ParagraphNavigation navigation(*state);
                     if (state->isDisplayedObject())
                         navigation.navigateToPage();
                     else
                         navigation.navigateToParagraph();
                 });
}

// Needs both a view state and a ParagraphTextEdit as first responder. With another widget in focus
// the cast gives null, so callers must check the result.
ParagraphTextController *ParagraphCommands::firstResponderController() const
{
    if (!targets_.firstResponderState())
        return nullptr;
    const auto *textView = qobject_cast<ParagraphTextEdit *>(environment_.tracker.firstResponder());
    return textView ? textView->controller() : nullptr;
}

// Serves as the enabled test and as the lookup for deletion. As the kind must match, one focused
// item enables at most one of the four delete commands.
ParagraphItem *ParagraphCommands::focusedItem(ParagraphItemKind kind) const
{
    // The item its view reported focused counts only while the keyboard focus is inside that view (the
    // state's owner): a report the focus left behind never makes a command act on an item out of sight.
    const ParagraphItemViewState *state = ParagraphItemViewState::focusedParagraphItemViewState();
    const auto *view = state ? qobject_cast<const QWidget *>(state->parent()) : nullptr;
    const QWidget *focus = environment_.tracker.firstResponder();
    // isAncestorOf() is false for the widget itself, so focus on the view proper is compared
    // separately.
    if (!view || !focus || (focus != view && !view->isAncestorOf(focus)))
        return nullptr;
    ParagraphItem *item = state->paragraphItem();
    if (!item || item->isDeleted() || item->kind() != kind)
        return nullptr;
    const OwningDocument *document = item->owningDocument();
    // An item without an owning document is treated like one in a read-only document: it gives no
    // target.
    return document && !document->isReadOnly() ? item : nullptr;
}

void ParagraphCommands::deleteFocusedItem(ParagraphItemKind kind)
{
    // The holder's text controller follows the store's announcement that the item left its text.
    ParagraphItem *item = focusedItem(kind);
    if (!item)
        return;
    // The menu bar holds the keys while it is worked from the keyboard (Alt+P, Return) and gives them back
    // to the item's view only once the command ran, when the view is gone and they would land nowhere. They
    // go back first: the view hands them on to its text as it goes.
    if (QWidget *itemFocus = environment_.tracker.firstResponder(); itemFocus && !itemFocus->hasFocus())
        itemFocus->setFocus(Qt::OtherFocusReason);
    // A failed deletion is only logged; the user gets no alert.
    if (const Status deleted = ItemDeletion::deleteItem(item); !deleted)
        qWarning().noquote() << deleted.error().localizedDescription;
}

// Shown means that the paragraph has a note and the note's relative width is above zero. A note
// with width 0 still exists but is hidden, which is how hideSideColumn() leaves it.
bool ParagraphCommands::isSideColumnShown() const
{
    const Paragraph *target = targets_.targetParagraph();
    if (!target || !target->note())
        return false;
    const ParagraphViewState *state = targets_.firstResponderState();
    if (!state)
        return false;
    // With the focus in the note's own text, the focused state is the note's and holds the width
    // itself. From the paragraph's text, the width is found through noteViewState().
    if (state->note())
        return state->relativeNoteWidth() > 0;
    const ParagraphTextViewState *noteState = state->noteViewState();
    return noteState && noteState->relativeNoteWidth() > 0;
}

// Sets the width to 0 and leaves the note in the model, so its content is still there when the
// column is shown again. Removing the column is the work of deleteSideColumn().
void ParagraphCommands::hideSideColumn()
{
    ParagraphViewState *state = targets_.firstResponderState();
    if (!state)
        return;
    if (state->note())
        state->setRelativeNoteWidth(0);
    else if (ParagraphTextViewState *noteState = state->noteViewState())
        noteState->setRelativeNoteWidth(0);
    environment_.app.state().notifyChanged();
}

// An existing note gets its width back, and a paragraph without one gets a new side column. The
// width is set to the default share, not to what it was before hiding, because hiding overwrote
// that with 0.
void ParagraphCommands::showSideColumn()
{
    const Paragraph *target = targets_.targetParagraph();
    if (!target)
        return;
    ParagraphViewState *state = targets_.firstResponderState();
    if (target->note()) {
        if (ParagraphTextViewState *noteState = state ? state->noteViewState() : nullptr)
            noteState->setRelativeNoteWidth(SideColumn::defaultShare);
    } else if (ParagraphTextController *controller = firstResponderController()) {
        SideColumn(*controller).add();
    }
    environment_.app.state().notifyChanged();
}

void ParagraphCommands::deleteSideColumn()
{
    if (ParagraphTextController *controller = firstResponderController())
        SideColumn(*controller).deleteLater();
    // The change is announced even when no text view was in focus and nothing was deleted.
    environment_.app.state().notifyChanged();
}

// Checks its whole target again before opening the request, since it needs a paragraph's text in
// an editable document and the enabled test covers only the paragraph.
void ParagraphCommands::newAnchor()
{
    // show() returns at once and the name arrives later, when the text view may be gone. The
    // guarded pointers turn null in that case, and the callback then does nothing.
    QPointer<ParagraphViewState> state = targets_.firstResponderState();
    QPointer<ParagraphTextController> controller = firstResponderController();
    QuirewrightDocument *document = targets_.editableDocument();
    if (!state || !controller || !document || !state->paragraph())
        return;
    auto *request = new AnchorNameRequest([state, controller](const QString &name) {
        // The selection is read when the name arrives, so the anchor goes where the selection is
        // then, not where it was when the request opened.
        if (state && controller)
            controller->anchorsAndLinks().insertLinkTarget(state->selectionLocation(), name);
    }, environment_.app.windowForDocument(document));
    document->setUserInteractionWindow(request);
    request->show();
    request->raise();
    request->activateWindow();
}

// Works like newAnchor(), but the callback receives an existing anchor picked from the document's
// list. The link is likewise placed at the selection of that later moment, and only if the state
// and the controller still exist.
void ParagraphCommands::newLink()
{
    QPointer<ParagraphViewState> state = targets_.firstResponderState();
    QPointer<ParagraphTextController> controller = firstResponderController();
    QuirewrightDocument *document = targets_.editableDocument();
    if (!state || !controller || !document || !state->paragraph())
        return;
    auto *panel = new AnchorListPanel(document->objectContext(), [state, controller](LinkTarget *anchor) {
        if (state && controller)
            controller->anchorsAndLinks().insertLink(state->selectionLocation(), anchor);
    }, environment_.app.windowForDocument(document));
    document->setUserInteractionWindow(panel);
    panel->show();
    panel->raise();
    panel->activateWindow();
}

// Call registerIn() first: an id the registry does not know is skipped silently, so an earlier
// call would leave the commands out of the menu.
void ParagraphCommands::buildMenu(QMenuBar &menuBar, CommandRegistry &registry)
{
    QMenu *menu = menuBar.addMenu(QStringLiteral("&Paragraph"));
    registry.watchMenu(menu);
    const QList<QStringList> groups{
        {commandIds::newParagraph, commandIds::newSubParagraph, commandIds::moveParagraphUp, commandIds::moveParagraphDown},
        {commandIds::newFigure, commandIds::newTable, commandIds::newMovie, commandIds::newPDF},
        {commandIds::newAnchor, commandIds::newLink},
        {commandIds::deleteFigure, commandIds::deleteTable, commandIds::deleteMovie, commandIds::deletePDF},
        {commandIds::toggleSideColumn, commandIds::deleteSideColumn, commandIds::focusParagraph},
    };
    for (const QStringList &group : groups) {
        // The first group finds the menu empty, so no separator stands at the top.
        if (!menu->actions().isEmpty())
            menu->addSeparator();
        for (const QString &id : group) {
            if (QAction *action = registry.action(id))
                menu->addAction(action);
        }
    }
}

// Tries the places from the most specific to the least: after the target paragraph, after the
// page's last paragraph, and finally at the front of the page. The last case applies to an empty
// page, and to a text in focus that gives no target paragraph.
void ParagraphCommands::newParagraph()
{
    if (Paragraph *target = targets_.targetParagraph()) {
        insertParagraphAfter(target);
        return;
    }
    Page *page = targets_.values().focusedPage;
    if (!page)
        return;
    if (!targets_.firstResponderState()) {
        if (Paragraph *last = page->lastParagraph()) {
            insertParagraphAfter(last);
            return;
        }
    }
    insertFirstParagraph(page);
}

void ParagraphCommands::newSubParagraph()
{
    if (Paragraph *target = targets_.targetParagraph())
        target->insertSubParagraph();
}

// Moves up a level, not up the list: the paragraph leaves its parent and comes right after it. A
// paragraph without a parent stays where it is.
void ParagraphCommands::moveParagraphUp()
{
    Paragraph *target = targets_.targetParagraph();
    Paragraph *formerParent = target ? target->parent() : nullptr;
    if (!formerParent)
        return;
    // Read before the move, because the rebuilt view loses the focus and the answer with it.
    const std::optional<ParagraphFocusPart> focusedPart = focusedPartOf(*target);
    {
        // The step includes the renumbering, so undoing "Move Up" takes back both. The braces end
        // it before the view is adjusted.
        const NamedUndoStep step(undoManagerOf(*target), QStringLiteral("Move Up"));
        // The room is needed among the former parent's siblings, the paragraph's new level. With
        // the parent at 2.0 and its next sibling at 3.0, the gap between those two is checked.
        makeRoomAfter(formerParent);
        target->moveUp();
    }
    keepInSight(*target, focusedPart);
}

// Moves down a level: the paragraph goes into its previous sibling. Of A, B and C, moving B down
// puts it inside A and leaves A and C side by side, while A itself has no previous sibling and
// stays.
void ParagraphCommands::moveParagraphDown()
{
    Paragraph *target = targets_.targetParagraph();
    Paragraph *previous = target ? target->previousSibling() : nullptr;
    if (!previous)
        return;
    const std::optional<ParagraphFocusPart> focusedPart = focusedPartOf(*target);
    bool moved = false;
    {
        const NamedUndoStep step(undoManagerOf(*target), QStringLiteral("Move Down"));
        moved = target->moveIntoParagraph(previous);
    }
    // A refused move leaves the view and the focus as they were.
    if (moved)
        keepInSight(*target, focusedPart);
}

// Text is tested before the title, so a paragraph whose text has the focus gives text even if it
// is also the focused paragraph. A side note's text does not count as the paragraph's, and with no
// match the result is empty.
std::optional<ParagraphFocusPart> ParagraphCommands::focusedPartOf(const Paragraph &paragraph) const
{
    const ParagraphViewState *state = targets_.firstResponderState();
    if (state && state->paragraph() == &paragraph)
        return ParagraphFocusPart::text;
    if (targets_.values().focusedParagraph == &paragraph)
        return ParagraphFocusPart::title;
    return std::nullopt;
}

void ParagraphCommands::keepInSight(const Paragraph &moved, std::optional<ParagraphFocusPart> focusedPart)
{
    ContentViewState *window = contentViewStateOf(targets_.editableDocument());
    if (!window)
        return;
    // Must come before the focus request: inside a collapsed ancestor, such as the sibling it was
    // just moved into, the paragraph would stay out of sight. This happens even without a part to
    // focus.
    moved.expandAncestors(window->paragraphDisplayStates());
    // The moved paragraph's view is rebuilt in its new place, and the old one's title or text loses the
    // focus with it.
    if (focusedPart)
        window->requestFocus(moved, *focusedPart);
}

} // namespace qw

#include "moc_ParagraphCommands.cpp"
