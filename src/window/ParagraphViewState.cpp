/*
 * Keeps what the window shows of one paragraph or note: open or closed, the side note's share of
 * the width, ruled lines and text size. The states form a tree that opening, closing and storing
 * walk downwards. Display flags and width records live in the window's state under the paragraph's
 * uuid; loadViewState reads them, falling back to the model, and the store methods write width and
 * ruled lines back. Setters announce their change through objectDidChange, and some also raise
 * requests to the text.
 */
#include "window/ParagraphViewState.h"

#include "model/DocumentChanges.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "window/ContentViewState.h"
#include "window/ParagraphViewStateStore.h"
#include "window/WindowContentViewState.h"


namespace qw {

ParagraphViewState::ParagraphViewState(QObject *parent) : QObject(parent) {}

ParagraphViewState::~ParagraphViewState()
{
    if (parentState_)
        parentState_->removeChild(this);
    if (ContentViewState *window = contentViewStateOf(document_); window && window->focusedParagraphViewState() == this)
        window->setFocusedParagraphViewState(nullptr);
}

void ParagraphViewState::setDocument(QuirewrightDocument *document)
{
    document_ = document;
    // Dropping the old connection first means that only the current document can ask this state to
    // store itself; a null document leaves it unconnected.
    disconnect(storeHandler_);
    if (DocumentChanges *changes = document ? DocumentChanges::of(document->objectContext()) : nullptr)
        storeHandler_ = connect(changes, &DocumentChanges::storeViewState, this, &ParagraphViewState::storeViewState);
}

Paragraph *ParagraphViewState::paragraph() const
{
    // A deleted paragraph reads as null, so the other methods go through this getter and need only
    // a null check.
    return paragraph_ && !paragraph_->isDeleted() ? paragraph_ : nullptr;
}

void ParagraphViewState::setParagraph(Paragraph *paragraph)
{
    paragraph_ = paragraph;
    // An unset or deleted paragraph leaves the flags as they were and announces nothing.
    if (!this->paragraph())
        return;
    // The stored flag is only where the state starts: the window's flag (which loadViewState reads) may
    // be newer, and is left as it is.
    isDisplayed_ = paragraph->isDisplayed();
    textLines_ = paragraph->textLines();
    if (isDisplayed_)
        requests_.requestSubviewsUpdate();
    emit objectDidChange();
}

Note *ParagraphViewState::note() const
{
    return note_ && !note_->isDeleted() ? note_ : nullptr;
}

void ParagraphViewState::setParentState(ParagraphViewState *parent)
{
    // Setting the same parent again would otherwise list this child twice, and a state that is its
    // own parent would make storeViewState recurse without end.
    if (parent == parentState_ || parent == this)
        return;
    if (parentState_)
        parentState_->removeChild(this);
    parentState_ = parent;
    if (parent)
        parent->children_.append(this);
}

QList<ParagraphViewState *> ParagraphViewState::children() const
{
    // The caller gets a separate list of the live children, so it can loop over it while children_
    // changes.
    QList<ParagraphViewState *> states;
    for (const QPointer<ParagraphViewState> &child : children_) {
        if (child)
            states.append(child);
    }
    return states;
}

void ParagraphViewState::removeChild(ParagraphViewState *child)
{
    // Entries whose state is already destroyed are dropped along the way.
    children_.removeIf([child](const QPointer<ParagraphViewState> &listed) { return listed.isNull() || listed == child; });
}

void ParagraphViewState::setNoteViewState(ParagraphViewState *noteState)
{
    noteViewState_ = noteState;
    // A note state attached late takes over the current share at once, without waiting for the
    // next width change.
    if (noteState)
        noteState->setRelativeNoteWidth(relativeNoteWidth_);
}

void ParagraphViewState::setDisplayed(bool displayed)
{
    isDisplayed_ = displayed;
    ContentViewState *window = contentViewStateOf(document_);
    if (const Paragraph *shown = paragraph(); shown && window) {
        ParagraphDisplayStates &states = window->paragraphDisplayStates();
        if (states.value(shown->uuid(), false) != displayed)
            states.insert(shown->uuid(), displayed);
    }
    if (displayed) {
        requests_.requestSubviewsUpdate();
        if (noteViewState_)
            noteViewState_->requests().requestSubviewsUpdate();
    }
    emit objectDidChange();
}

void ParagraphViewState::setTextViewSize(const QSizeF &size)
{
    textViewSize_ = size;
    emit objectDidChange();
}

void ParagraphViewState::setRelativeNoteWidth(double share)
{
    relativeNoteWidth_ = share;
    // The share travels from the paragraph's state to its note's state; the recursion stops at a
    // state without a live paragraph or a note state.
    if (paragraph() && noteViewState_)
        noteViewState_->setRelativeNoteWidth(share);
    emit objectDidChange();
}

void ParagraphViewState::toggleTextLines()
{
    textLines_ = !textLines_;
    requests_.requestRedraw();
    emit objectDidChange();
}

void ParagraphViewState::textDidGainFocus()
{
    if (ContentViewState *window = contentViewStateOf(document_))
        window->setFocusedParagraphViewState(this);
}

void ParagraphViewState::textDidLoseFocus()
{
    // Another paragraph may already have taken the focus; its entry must not be cleared by this
    // late loss.
    if (ContentViewState *window = contentViewStateOf(document_); window && window->focusedParagraphViewState() == this)
        window->setFocusedParagraphViewState(nullptr);
}

void ParagraphViewState::storeParagraphViewState()
{
    ContentViewState *window = contentViewStateOf(document_);
    // Only a state with a note writes the width, under the owning paragraph's uuid, where
    // loadViewState looks for it. With 0.3 in the note and no record, a share of 0.3 writes
    // nothing and 0.4 adds a record. Going back to 0.3 then rewrites that record, because on
    // loading it wins over the note's own width.
    if (const Note *shownNote = note(); shownNote && window) {
        QHash<QUuid, QByteArray> &records = window->windowViewsStates();
        const Paragraph *owner = shownNote->paragraph();
        // A width the note keeps itself, as it is read without a record, needs no record.
        if (owner && !owner->isDeleted() && (records.contains(owner->uuid()) || shownNote->relativeWidth() != relativeNoteWidth_))
            records.insert(owner->uuid(), ParagraphViewStateStore{relativeNoteWidth_}.encode());
    }
    // The switch is view state: it reaches the file with the next save, without an undo step.
    if (Paragraph *shown = paragraph(); shown && shown->textLines() != textLines_ && document_ && !document_->isReadOnly()) {
        // The scope has to be open before setTextLines runs and lasts to the end of the block.
        const ObjectContext::BaselineScope asViewState(document_->objectContext());
        shown->setTextLines(textLines_);
    }
}

void ParagraphViewState::storeViewState()
{
    // Stores this state first, then its subtree. A child that also hears the document's signal
    // itself just writes the same values again.
    storeParagraphViewState();
    for (ParagraphViewState *child : children())
        child->storeViewState();
}

void ParagraphViewState::loadViewState()
{
    const Paragraph *shown = paragraph();
    // Without a live paragraph the state counts as closed, and the width stays as it is.
    if (!shown) {
        setDisplayed(false);
        return;
    }
    ContentViewState *window = contentViewStateOf(document_);
    if (!window) {
        setDisplayed(shown->isDisplayed());
        return;
    }
    const auto record = window->windowViewsStates().constFind(shown->uuid());
    // The width comes from the window's record if there is one, else from the note's own width if
    // that is a valid share; otherwise the current share stays. A record that cannot be decoded
    // also leaves the share unchanged.
    if (record != window->windowViewsStates().cend()) {
        if (const std::optional<ParagraphViewStateStore> stored = ParagraphViewStateStore::decode(record.value()))
            setRelativeNoteWidth(stored->relativeNoteWidth);
    } else if (const Note *ownNote = shown->note();
               ownNote && !ownNote->isDeleted() && ParagraphViewStateStore::isNoteShare(ownNote->relativeWidth())) {
        setRelativeNoteWidth(ownNote->relativeWidth());
    }
    // The window's flag wins over the paragraph's stored one, which serves only when the window
    // has no entry.
    const auto flag = window->paragraphDisplayStates().constFind(shown->uuid());
    setDisplayed(flag != window->paragraphDisplayStates().cend() ? flag.value() : shown->isDisplayed());
}

void ParagraphViewState::setSubparagraphsDisplayed(bool displayed)
{
    // Changes the states below this one, depth first, and leaves this state's own flag alone.
    for (ParagraphViewState *child : children()) {
        child->setDisplayed(displayed);
        child->setSubparagraphsDisplayed(displayed);
        child->storeParagraphViewState();
    }
    ContentViewState *window = contentViewStateOf(document_);
    const Paragraph *shown = paragraph();
    if (!window || !shown)
        return;
    // Goes over the model's children, so paragraphs that have no view state get their flags in the
    // window too.
    for (const Paragraph *child : shown->children()) {
        if (displayed)
            Paragraph::openSubtree(child, window->paragraphDisplayStates());
        else
            Paragraph::closeSubtree(child, window->paragraphDisplayStates());
    }
}

void ParagraphViewState::openParentParagraphs()
{
    setDisplayed(true);
    // Only the direct parent's state is switched here; the ancestors' flags in the window are left
    // to expandAncestors.
    if (parentState_)
        parentState_->setDisplayed(true);
    ContentViewState *window = contentViewStateOf(document_);
    if (const Paragraph *shown = paragraph(); shown && window)
        shown->expandAncestors(window->paragraphDisplayStates());
}

void ParagraphViewState::setTextViewController(QObject *controller, std::function<qint64()> selectionLocation)
{
    textViewController_ = controller;
    selectionLocation_ = std::move(selectionLocation);
}

qint64 ParagraphViewState::selectionLocation() const
{
    // The callback is not called once the controller is unset; the location then reads 0, as it
    // does for a negative result such as -1.
    if (!textViewController_ || !selectionLocation_)
        return 0;
    return std::max<qint64>(0, selectionLocation_());
}

bool ParagraphViewState::isDisplayedObject() const
{
    const Paragraph *shown = paragraph();
    const PageController *pageController = document_ ? document_->pageController() : nullptr;
    // Without a live paragraph, a document or a page controller the answer is false.
    return shown && pageController && pageController->displayedObjectID() == shown->id();
}

} // namespace qw

#include "moc_ParagraphViewState.cpp"
