/*
 * Shows a paragraph as a title line with an arrow and, once opened, its text row and a nested view
 * for each child. Changes of the paragraph and of its two view states schedule refresh(), which
 * sets the states up the first time, builds the body when it is first needed and then updates what
 * is there. The open flag lives in the view state and is reached through a binding; scrolling,
 * focus and reveal requests are served from the same refresh. willDisappear() must run while the
 * paragraph's store is still open, as it writes the view states back.
 */
#include "structure/ParagraphView.h"

#include "model/LinkTarget.h"
#include "model/Note.h"
#include "model/Paragraph.h"
#include "structure/NoteView.h"
#include "structure/ParagraphTextRow.h"
#include "text/ParagraphTextController.h"
#include "text/NoteTextController.h"
#include "structure/ParagraphTitleField.h"
#include "structure/StructureDropTarget.h"
#include "structure/TitleDragSource.h"
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphTextSync.h"
#include "window/ContentViewState.h"
#include "window/DisclosureRow.h"
#include "window/OutlineTapRule.h"
#include "window/ParagraphViewState.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qw {

ParagraphView::ParagraphView(Paragraph *paragraph, std::shared_ptr<const ParagraphViewSetup> setup,
                             ParagraphViewState *parentState, QWidget *parent)
    : RefreshingView(setup->env, parent)
    , paragraph_(paragraph)
    , context_(paragraph->context())
    , setup_(std::move(setup))
    , parentState_(parentState)
    , state_(std::make_unique<ParagraphViewState>())
    , noteState_(std::make_unique<ParagraphViewState>())
{
    setFocusPolicy(Qt::ClickFocus);
    // Only a view without a parent state can start deferred; nested views build their content as
    // soon as they are open.
    contentDeferred_ = setup_->deferTopLevelContent && !parentState;
    row_ = new DisclosureRow(env(), makeOpenBinding(), this);
    title_ = new ParagraphTitleField(paragraph, !setup_->printing() && !(env().document && env().document->isReadOnly()),
                                     row_->headerWidget());
    row_->header()->addWidget(title_, 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(row_);
    connect(row_, &DisclosureRow::arrowTapped, this, &ParagraphView::handleArrowTap);
    // A printed paragraph is never pointed at, dragged or dropped on.
    if (!setup_->printing())
        setUpInteraction();

    // The editor shows its text as typed: its own write-back into the paragraph changes nothing else here.
    paragraph->onObjectDidChange(this, [this] {
        const ParagraphTextController *text = textRow_ ? textRow_->controller() : nullptr;
        if (!(text && text->sync().isWritingBack()))
            scheduleRefresh();
    });
    observe(state_.get(), &ParagraphViewState::objectDidChange);
    observe(noteState_.get(), &ParagraphViewState::objectDidChange);
    observe(&state_->requests(), &ParagraphViewRequests::viewRefreshRequested);
    observe(&noteState_->requests(), &ParagraphViewRequests::viewRefreshRequested);
    // A selection change only recolours the title line through showSelection(), without a full
    // refresh of text and children.
    if (setup_->selectionState)
        connect(setup_->selectionState, &PageViewState::objectDidChange, this, &ParagraphView::showSelection);
    refreshNow();
}

ParagraphView::~ParagraphView()
{
    // Does nothing if the owner has called it already, since disappeared_ is set by then.
    willDisappear();
    // The editors (and the controllers they own) go first: they report to the view states up to the end.
    delete row_;
}

void ParagraphView::setUpInteraction()
{
    row_->arrow()->setToolTip(ParagraphTitleField::arrowToolTip());
    // The whole title line starts a drag: the arrow, the margins and the title field.
    StructureDragSource::attach(row_->arrow(), paragraph_);
    StructureDragSource::attach(row_->headerWidget(), paragraph_);
    TitleDragSource::attach(title_, paragraph_);
    // The drop target can ask for its delegate when the view is gone; it then gets height 0 and a
    // fixed position of none.
    QPointer<ParagraphView> weak(this);
    StructureDropTarget::attach<Paragraph>(this, [weak, paragraph = paragraph_] {
        return ParagraphViewDropDelegate(paragraph, weak ? weak->state_->titleViewHeight : 0.0,
                                         weak ? weak->dropPositionBinding()
                                              : Binding<DropPosition>::constant(DropPosition::none));
    });
}

Paragraph *ParagraphView::paragraph() const
{
    // The order matters: paragraph_ is a raw pointer that may be read only while the store behind
    // context_ is there.
    return context_ && !paragraph_->isDeleted() ? paragraph_ : nullptr;
}

Binding<bool> ParagraphView::makeOpenBinding()
{
    // A print with everything expanded reads as open whatever the view state holds, so the stored
    // open flags need no change for it.
    if (setup_->printing() && setup_->printAllExpanded)
        return Binding<bool>::constant(true);
    QPointer<ParagraphViewState> state(state_.get());
    return Binding<bool>([state] { return state && state->isDisplayed(); },
                         [state](bool open) {
                             if (state)
                                 state->setDisplayed(open);
                         });
}

bool ParagraphView::isOpen() const
{
    return row_->openBinding().get();
}

void ParagraphView::setContentDeferred(bool deferred)
{
    if (contentDeferred_ == deferred)
        return;
    contentDeferred_ = deferred;
    // Only the end of the deferral needs a refresh, which builds the content if the paragraph is
    // open. Deferring again does not take down content already built.
    if (!deferred)
        scheduleRefresh();
}

Binding<DropPosition> ParagraphView::dropPositionBinding()
{
    QPointer<ParagraphView> weak(this);
    return Binding<DropPosition>([weak] { return weak ? weak->dropPosition_ : DropPosition::none; },
                                 [weak](DropPosition position) {
                                     if (weak)
                                         weak->setDropPosition(position);
                                 });
}

void ParagraphView::setDropPosition(DropPosition position)
{
    if (dropPosition_ == position)
        return;
    dropPosition_ = position;
    row_->setDropPosition(position, qRound(state_->titleViewHeight));
}

void ParagraphView::setUpViewStates()
{
    ParagraphViewState &state = *state_;
    QuirewrightDocument *document = env().document;
    ContentViewState *window = env().contentViewState;
    if (!state.document())
        state.setDocument(document);
    if (!state.paragraph())
        state.setParagraph(paragraph_);
    if (!state.noteViewStateObject())
        state.setNoteViewState(noteState_.get());
    if (parentState_ && state.parentState() != parentState_)
        state.setParentState(parentState_);
    // Connected once, when both document and window are known. A new scale also changes the areas
    // the text flows around, so these are requested anew besides the refresh.
    if (!scaleObserver_ && document && window) {
        scaleObserver_ = connect(window, &WindowGeometry::scaleFactorChanged, this, [this] {
            state_->requests().requestExclusionPathsUpdate();
            scheduleRefresh();
        });
    }
    if (document && window) {
        // The window's flag decides in both directions here, and a paragraph without an entry
        // counts as closed. Later refreshes take over only a change to open, in
        // followWindowOpenFlag().
        const bool open = window->paragraphDisplayStates().value(paragraph_->uuid(), false);
        if (open != state.isDisplayed())
            state.setDisplayed(open);
    }
    // The note's state stores its width through the document, also for a side column added later.
    if (!noteState_->document())
        noteState_->setDocument(document);
    if (Note *note = paragraph_->note(); note && !note->isDeleted()) {
        if (!noteState_->note())
            noteState_->setNote(note);
        state.loadViewState();
    }
    // An anchor followed to this paragraph is revealed whether or not the paragraph has a side note.
    takeFocusedLinkTarget();
    // Runs after the window's flag was applied, so a displayed object opens on screen even if that
    // flag says closed.
    if (!setup_->printing() && state.isDisplayedObject())
        state.setDisplayed(true);
    // From here on refresh() skips this setup.
    state.isInitialized = true;
    noteState_->isInitialized = true;
}

void ParagraphView::takeFocusedLinkTarget()
{
    // Cleared on the paragraph at once, so the anchor is taken by one view only. It waits in
    // pendingLinkTarget_ because the text may not be built yet, as when the paragraph is closed or
    // deferred.
    if (LinkTarget *target = paragraph_->focusedLinkTarget()) {
        pendingLinkTarget_ = target;
        paragraph_->setFocusedLinkTarget(nullptr);
    }
}

void ParagraphView::revealInText()
{
    if (!textRow_)
        return;
    ParagraphTextEdit *edit = textRow_->textEdit();
    std::optional<TextRange> range = textRow_->controller()->takeNewFoundRange();
    ParagraphTextEdit *shownIn = edit;
    // The exchange empties the pending target, so later refreshes do not pull the cursor back to
    // it. A live anchor takes precedence over a search hit in the text.
    if (LinkTarget *target = std::exchange(pendingLinkTarget_, nullptr); target && !target->isDeleted()) {
        QTextCursor cursor(edit->document());
        // characterCount() includes the closing paragraph separator, so the last valid position is
        // one less: in a text of 10 characters the count is 11, and index 50 becomes 10.
        cursor.setPosition(int(std::clamp<qint64>(target->characterIndex(), 0, edit->document()->characterCount() - 1)));
        edit->setTextCursor(cursor);
        range = TextRange{cursor.position(), 0};
    }
    // The note is asked only when the text had neither anchor nor hit; otherwise its found range
    // stays untaken for a later refresh.
    if (!range && textRow_->noteView() && textRow_->noteView()->controller()) {
        range = textRow_->noteView()->controller()->takeNewFoundRange();
        shownIn = textRow_->noteView()->textEdit();
    }
    if (range && setup_->placeReveal)
        setup_->placeReveal->reveal(shownIn, std::max(0, range->location));
}

void ParagraphView::refresh()
{
    if (!paragraph())
        return;
    // Must come before isOpen() is read below, since the setup decides whether the paragraph is
    // open.
    if (!state_->isInitialized)
        setUpViewStates();
    setup_->sendDesignTick();

    const double scale = setup_->currentScaleFactor();
    title_->refresh(setup_->paragraphTitleFont());
    row_->arrow()->setButtonScaleFactor(scale);
    // Before the row's refresh and isOpen(), so that a paragraph opened by a command gets its
    // content in this same pass.
    followWindowOpenFlag();
    row_->refresh();
    const bool open = isOpen();
    // Built at the first opening and kept when the paragraph closes. While closed, text and
    // children are not refreshed; they catch up at the next opening.
    if (open && !content_ && !contentDeferred_)
        buildContent();
    if (content_ && open) {
        textRow_->refresh();
        refreshSubParagraphs();
        // Last of the three, so the place is looked up after the text row and the children have
        // been updated.
        revealInText();
    }
    // After the content is built, because the request is taken with the information whether there
    // is a text editor to focus.
    takeFocusRequest();
    showSelection();
    // The drop delegate and setDropPosition() read this height from the state, so it is renewed
    // whenever font or scale may have changed.
    const int titleHeight = row_->headerWidget()->sizeHint().height();
    state_->titleViewHeight = titleHeight;
    row_->setDropPosition(dropPosition_, titleHeight);
}

void ParagraphView::showSelection()
{
    if (paragraph())
        row_->setSelected(setup_->selection.get().contains(paragraph_));
}

void ParagraphView::followWindowOpenFlag()
{
    // A command that moves a paragraph marks its new ancestors open in the window's flags
    // (Paragraph::expandAncestors) without reaching their view states: the views open on their next refresh.
    const ContentViewState *window = env().contentViewState;
    if (window && !state_->isDisplayed() && window->paragraphDisplayStates().value(paragraph_->uuid(), false))
        state_->setDisplayed(true);
}

void ParagraphView::takeFocusRequest()
{
    ContentViewState *window = env().contentViewState;
    if (!window || setup_->printing() || !standsWhereItsParagraphIs())
        return;
    // The second argument tells whether the text can take the focus: textRow_ is null until
    // buildContent() has run.
    const std::optional<ParagraphFocusPart> part = window->takeFocusRequest(paragraph_->uuid(), content_ && isOpen());
    if (!part)
        return;
    // After the current update, when the rebuilt page shows the paragraph.
    if (*part == ParagraphFocusPart::text) {
        ParagraphTextEdit *edit = textRow_->textEdit();
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
        return;
    }
    // The title's field went with the view in the former place, and the focus with it; a field elsewhere
    // (an outline line) that kept the focus keeps it.
    QTimer::singleShot(0, title_, [title = title_] {
        if (!QApplication::focusWidget())
            title->setFocus(Qt::OtherFocusReason);
    });
}

bool ParagraphView::standsWhereItsParagraphIs() const
{
    // After a move from A to B, the view still standing under A has A as shown parent while the
    // paragraph's parent is B, so it leaves the focus request to the new view. A view without a
    // parent state matches only a paragraph without a parent.
    const Paragraph *shownParent = parentState_ ? parentState_->paragraph() : nullptr;
    return shownParent == paragraph_->parent();
}

void ParagraphView::buildContent()
{
    // A layout in the row's body, not a widget of its own: a printed page holds many paragraphs.
    content_ = new QHBoxLayout;
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(0);
    content_->addSpacing(qRound(setup_->paragraphIndent()));
    auto *stack = new QVBoxLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    content_->addLayout(stack, 1);
    // Created without a parent; it and the layouts get the row's body as parent widget when
    // content_ is added there at the end.
    textRow_ = new ParagraphTextRow(paragraph_, state_.get(), noteState_.get(), setup_);
    stack->addWidget(textRow_, 0, Qt::AlignLeft | Qt::AlignTop);
    subParagraphLayout_ = new QVBoxLayout;
    subParagraphLayout_->setContentsMargins(0, 0, 0, 0);
    subParagraphLayout_->setSpacing(0);
    stack->addLayout(subParagraphLayout_);
    subParagraphs_ = std::make_unique<KeyedChildList<ParagraphView>>(subParagraphLayout_);
    row_->body()->addLayout(content_);
}

void ParagraphView::refreshSubParagraphs()
{
    // Passing this view's state as parent state is what marks the new views as nested and links
    // their states to this one.
    subParagraphs_->reconcileObjects(paragraph_->sortedChildren(),
                                     [this](Paragraph *child) { return new ParagraphView(child, setup_, state_.get()); });
}

QList<ParagraphView *> ParagraphView::subParagraphViews() const
{
    QList<ParagraphView *> views;
    // Until the first opening there is no layout, so callers get an empty list.
    if (!subParagraphLayout_)
        return views;
    for (int index = 0; index < subParagraphLayout_->count(); ++index) {
        if (auto *view = qobject_cast<ParagraphView *>(subParagraphLayout_->itemAt(index)->widget()))
            views.append(view);
    }
    return views;
}

// Searches depth first through the views that exist: a paragraph below one that was never opened
// is not found, and the result is null.
ParagraphView *ParagraphView::findView(const QUuid &uuid)
{
    if (paragraph() && paragraph_->uuid() == uuid)
        return this;
    for (ParagraphView *child : subParagraphViews()) {
        if (ParagraphView *found = child->findView(uuid))
            return found;
    }
    return nullptr;
}

void ParagraphView::handleArrowTap(Qt::KeyboardModifiers modifiers)
{
    const Binding<QSet<Paragraph *>> &selection = setup_->selection;
    Paragraph *paragraph = paragraph_;
    // Read before the tap is applied, to tell an opening from a closing afterwards.
    const bool wasOpen = isOpen();
    OutlineTapActions actions{
        [&selection, paragraph] {
            QSet<Paragraph *> selected = selection.get();
            // remove() returns false when the paragraph was not selected, which turns this into a
            // toggle.
            if (!selected.remove(paragraph))
                selected.insert(paragraph);
            selection.set(selected);
        },
        [&selection] { return !selection.get().isEmpty(); },
        [&selection] { selection.set({}); },
        row_->openBinding(),
        [state = QPointer<ParagraphViewState>(state_.get())](bool open) {
            if (!state)
                return;
            if (open)
                state->openWithSubparagraphs();
            else
                state->closeWithSubparagraphs();
        },
    };
    const OutlineTapOutcome outcome = applyOutlineTap(modifiers, actions);
    // A tap that closes the paragraph or only changes the selection does not scroll.
    const bool opened = !wasOpen && isOpen();
    if ((outcome == OutlineTapOutcome::openToggled || outcome == OutlineTapOutcome::openToggledWithLevelsBelow) && opened
        && setup_->scrollArea) {
        // With this view as context, the timer is dropped if the view is deleted before it fires.
        QTimer::singleShot(scrollAfterOpeningMilliseconds, this, [this, movesAtOpening = setup_->userMoveCount()] {
            // The user who scrolled, clicked or typed meanwhile keeps the view where it is now.
            if (setup_->userMoveCount() == movesAtOpening)
                scrollToTop();
        });
    }
}

void ParagraphView::scrollToTop()
{
    QScrollArea *area = setup_->scrollArea;
    // mapTo() below needs the area's widget to be an ancestor of this view.
    if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
        return;
    const QPoint top = mapTo(area->widget(), QPoint(0, 0));
    // A view starting 640 pixels down the content sets the bar to 640; near the end the bar stops
    // at its maximum, and the title stands lower than the top edge.
    area->verticalScrollBar()->setValue(top.y());
    area->horizontalScrollBar()->setValue(0);
}

void ParagraphView::willDisappear()
{
    // Runs once, whether the owner or the destructor comes first, and not after the store is
    // closed, when the paragraph may no longer be read.
    if (disappeared_ || !context_)
        return;
    disappeared_ = true;
    // Children first, then this paragraph's text, and only then the view states, so that these are
    // stored after the texts have finished.
    for (ParagraphView *child : subParagraphViews())
        child->willDisappear();
    if (textRow_)
        textRow_->viewWillDisappear();
    state_->storeParagraphViewState();
    noteState_->storeParagraphViewState();
    ContentViewState *window = env().contentViewState;
    // The window's search hit goes with the view that shows it, whether it lies in the text or the
    // note; a hit in another paragraph stays.
    if (window && paragraph() && (window->foundRangeIn(paragraph_) || window->foundRangeIn(paragraph_->note())))
        window->clearFoundRange();
}

} // namespace qw

#include "moc_ParagraphView.cpp"
