#include "window/ParagraphViewState.h"

#include "model/Page.h"
#include "model/PageController.h"
#include "platform/MainQueue.h"
#include "window/ContentViewState.h"
#include "window/ParagraphViewStateStore.h"
#include "window/WindowContentViewState.h"
#include "window/WindowNotifications.h"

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
    storeHandler_ = {};
    if (!document)
        return;
    QPointer<ParagraphViewState> weak(this);
    storeHandler_ = NotificationCenter::defaultCenter().observe(WindowNotification::storeViewState, document,
                                                                [weak](const Notification &) {
                                                                    if (weak)
                                                                        weak->storeViewState();
                                                                });
}

Paragraph *ParagraphViewState::paragraph() const
{
    return paragraph_ && !paragraph_->isDeleted() ? paragraph_ : nullptr;
}

void ParagraphViewState::setParagraph(Paragraph *paragraph)
{
    paragraph_ = paragraph;
    if (!this->paragraph())
        return;
    // The stored flag is only where the state starts: the window's flag (which loadViewState reads) may
    // be newer, and is left as it is.
    emit objectWillChange();
    isDisplayed_ = paragraph->isDisplayed();
    if (isDisplayed_)
        setRequiresSubviewsUpdate(true);
    textLines_ = paragraph->textLines();
}

Note *ParagraphViewState::note() const
{
    return note_ && !note_->isDeleted() ? note_ : nullptr;
}

void ParagraphViewState::setParentState(ParagraphViewState *parent)
{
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
    QList<ParagraphViewState *> states;
    for (const QPointer<ParagraphViewState> &child : children_) {
        if (child)
            states.append(child);
    }
    return states;
}

void ParagraphViewState::removeChild(ParagraphViewState *child)
{
    children_.removeIf([child](const QPointer<ParagraphViewState> &listed) { return listed.isNull() || listed == child; });
}

void ParagraphViewState::setNoteViewState(ParagraphViewState *noteState)
{
    noteViewState_ = noteState;
    if (noteState)
        noteState->setRelativeNoteWidth(relativeNoteWidth_);
}

void ParagraphViewState::setDisplayed(bool displayed)
{
    emit objectWillChange();
    isDisplayed_ = displayed;
    ContentViewState *window = contentViewStateOf(document_);
    if (const Paragraph *shown = paragraph(); shown && window) {
        ParagraphDisplayStates &states = window->paragraphDisplayStates();
        if (states.value(shown->uuid(), false) != displayed)
            states.insert(shown->uuid(), displayed);
    }
    if (displayed) {
        setRequiresSubviewsUpdate(true);
        if (noteViewState_)
            noteViewState_->setRequiresSubviewsUpdate(true);
    }
}

void ParagraphViewState::publish()
{
    postToMain(this, [this] { emit objectWillChange(); });
}

void ParagraphViewState::setRequiresContentSizeRefresh(bool value)
{
    requiresContentSizeRefresh_ = value;
    // A re-measure request waits for a pending redraw, which announces it (the text view clears the flag
    // through here, so a redraw still pending announces again).
    if (requiresRedraw_)
        publish();
}

void ParagraphViewState::setRequiresSubviewsUpdate(bool value)
{
    requiresSubviewsUpdate_ = value;
    if (value)
        publish();
}

void ParagraphViewState::setUpdateExclusionPaths(bool value)
{
    updateExclusionPaths_ = value;
    if (value)
        publish();
}

void ParagraphViewState::setRequiresRightAlignedViewReposition(bool value)
{
    requiresRightAlignedViewReposition_ = value;
    if (value)
        publish();
}

void ParagraphViewState::requestExclusionPathsUpdate()
{
    setUpdateExclusionPaths(true);
}

void ParagraphViewState::setTextViewSize(const QSizeF &size)
{
    emit objectWillChange();
    textViewSize_ = size;
}

void ParagraphViewState::setRelativeNoteWidth(double share)
{
    emit objectWillChange();
    relativeNoteWidth_ = share;
    if (paragraph() && noteViewState_)
        noteViewState_->setRelativeNoteWidth(share);
}

void ParagraphViewState::toggleTextLines()
{
    textLines_ = !textLines_;
    requiresRedraw_ = true;
    publish();
}

void ParagraphViewState::textDidGainFocus()
{
    if (ContentViewState *window = contentViewStateOf(document_))
        window->setFocusedParagraphViewState(this);
}

void ParagraphViewState::textDidLoseFocus()
{
    if (ContentViewState *window = contentViewStateOf(document_); window && window->focusedParagraphViewState() == this)
        window->setFocusedParagraphViewState(nullptr);
}

void ParagraphViewState::storeParagraphViewState()
{
    ContentViewState *window = contentViewStateOf(document_);
    if (const Note *shownNote = note(); shownNote && window) {
        if (const Paragraph *owner = shownNote->paragraph(); owner && !owner->isDeleted())
            window->windowViewsStates().insert(owner->uuid(), ParagraphViewStateStore{relativeNoteWidth_}.encode());
    }
    // The switch is view state: it reaches the file with the next save, without an undo step.
    if (Paragraph *shown = paragraph(); shown && shown->textLines() != textLines_ && document_ && !document_->isReadOnly()) {
        const ObjectContext::BaselineScope asViewState(document_->objectContext());
        shown->setTextLines(textLines_);
    }
}

void ParagraphViewState::storeViewState()
{
    storeParagraphViewState();
    for (ParagraphViewState *child : children())
        child->storeViewState();
}

void ParagraphViewState::loadViewState()
{
    const Paragraph *shown = paragraph();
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
    if (record != window->windowViewsStates().cend()) {
        if (const std::optional<ParagraphViewStateStore> stored = ParagraphViewStateStore::decode(record.value()))
            setRelativeNoteWidth(stored->relativeNoteWidth);
    } else if (const Note *ownNote = shown->note(); ownNote && !ownNote->isDeleted()) {
        setRelativeNoteWidth(ownNote->relativeWidth());
    }
    const auto flag = window->paragraphDisplayStates().constFind(shown->uuid());
    setDisplayed(flag != window->paragraphDisplayStates().cend() ? flag.value() : shown->isDisplayed());
}

void ParagraphViewState::setSubparagraphsDisplayed(bool displayed)
{
    for (ParagraphViewState *child : children()) {
        child->setDisplayed(displayed);
        child->setSubparagraphsDisplayed(displayed);
        child->storeParagraphViewState();
    }
    ContentViewState *window = contentViewStateOf(document_);
    const Paragraph *shown = paragraph();
    if (!window || !shown)
        return;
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
    if (parentState_)
        parentState_->setDisplayed(true);
    ContentViewState *window = contentViewStateOf(document_);
    if (const Paragraph *shown = paragraph(); shown && window)
        shown->expandAncestors(window->paragraphDisplayStates());
}

void ParagraphViewState::navigateToParagraph()
{
    PageController *pageController = document_ ? document_->pageController() : nullptr;
    if (const Paragraph *shown = paragraph(); shown && pageController)
        pageController->navigate(shown->id());
}

void ParagraphViewState::navigateToPage()
{
    const Paragraph *shown = paragraph();
    const Paragraph *root = shown ? shown->rootParagraph() : nullptr;
    const Page *page = root ? root->page() : nullptr;
    if (!page)
        return;
    openParentParagraphs();
    if (PageController *pageController = document_ ? document_->pageController() : nullptr)
        pageController->navigate(page->id());
}

bool ParagraphViewState::isDisplayedObject() const
{
    const Paragraph *shown = paragraph();
    const PageController *pageController = document_ ? document_->pageController() : nullptr;
    return shown && pageController && pageController->displayedObjectID() == shown->id();
}

} // namespace qw
