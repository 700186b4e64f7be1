#include "text/ParagraphTextController.h"

#include "app/QuirewrightDocument.h"
#include "model/DocumentChanges.h"
#include "model/NewTextDefaults.h"
#include "model/Note.h"
#include "model/OwningDocument.h"
#include "model/ParagraphItem.h"
#include "model/Paragraph.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/MainQueue.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "text/ExclusionTextLayout.h"
#include "app/AppDelegate.h"
#include "items/ItemInsertion.h"
#include "items/TextHolder.h"
#include "platform/ErrorPresenter.h"
#include "text/FileDropQuestion.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphItemPlacement.h"
#include "text/PastedItem.h"
#include "text/PlaceholderMarks.h"
#include "text/TextAnchorsAndLinks.h"
#include "window/ParagraphViewState.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "window/ParagraphTextViewState.h"
#include "text/TextScaling.h"

#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

const QString typingActionName = QStringLiteral("Typing");
const QString deleteSideColumnActionName = QStringLiteral("Delete Side Column");
const QString sideColumnActionName = QStringLiteral("Side Column");
const QString pasteActionName = QStringLiteral("Paste");
// Posted by the document window's content view state.

// One direction of a typing step: the text to bring back and where the insertion point goes.
struct TypingStepState
{
    QPointer<ParagraphTextController> editor;
    QPointer<ObjectContext> context;
    ParagraphProtocol *holder = nullptr;
    AttributedString text;
    int cursor = 0;
};

void registerTypingStep(UndoManager *manager, const TypingStepState &state);

// Brings the step's text back (into the editor when it is still shown, else into the model) and registers
// the opposite step, which brings back what was there.
void runTypingStep(const QPointer<UndoManager> &manager, const TypingStepState &state)
{
    if (!manager || !state.context)
        return;
    TypingStepState opposite = state;
    if (state.editor) {
        state.editor->endTypingBurst();
        opposite.text = state.editor->committedText();
        opposite.cursor = state.editor->view() ? state.editor->view()->textCursor().position() : opposite.text.length();
        state.editor->replaceText(state.text, state.cursor);
    } else {
        opposite.text = state.holder->text().value_or(AttributedString());
        opposite.cursor = opposite.text.length();
        const UndoRegistrationDisabler modelWriteIsPartOfThisStep(manager);
        state.holder->setText(state.text);
    }
    registerTypingStep(manager, opposite);
}

void registerTypingStep(UndoManager *manager, const TypingStepState &state)
{
    QPointer<UndoManager> guarded(manager);
    manager->registerUndo(state.holder, [guarded, state] { runTypingStep(guarded, state); });
}

bool isItemSetName(const QString &key)
{
    const QList<ParagraphItemKind> kinds = ParagraphItem::allKinds();
    return std::any_of(kinds.begin(), kinds.end(), [&key](ParagraphItemKind kind) { return ParagraphItem::itemSetName(kind) == key; });
}

bool differsByMoreThanThreshold(const QSizeF &a, const QSizeF &b)
{
    return std::max(std::abs(a.width() - b.width()), std::abs(a.height() - b.height()))
           > ParagraphTextController::sizeThreshold;
}

} // namespace

ParagraphTextController::ParagraphTextController(ModelObject *holder, Options options, QObject *parent)
    : ParagraphTextController(holder, dynamic_cast<Paragraph *>(holder), paragraphWriteBackInterval, std::move(options),
                              parent)
{
}

ParagraphTextController::ParagraphTextController(ModelObject *holder, ParagraphProtocol *protocol,
                                                 int writeBackInterval, Options options, QObject *parent)
    : QObject(parent),
      holderObject_(protocol ? holder : nullptr),
      holder_(protocol),
      options_(std::move(options)),
      document_(std::make_unique<ParagraphTextDocument>()),
      throttle_(std::make_unique<WriteBackThrottle>(writeBackInterval, [this] { writeBack(); }, options_.clock)),
      resizeThrottle_(std::make_unique<WriteBackThrottle>(paragraphWriteBackInterval, [this] { updateTextViewSize(); },
                                                          options_.clock)),
      frameThrottle_(std::make_unique<WriteBackThrottle>(
          paragraphWriteBackInterval,
          [this] {
              if (viewState_)
                  viewState_->requestRightAlignedViewReposition();
          },
          options_.clock)),
      itemHosting_(std::make_unique<ParagraphItemHosting>(*this)),
      anchorsAndLinks_(std::make_unique<TextAnchorsAndLinks>(*this))
{
    if (!holder_) {
        qInfo().noquote() << QStringLiteral("Severe error when initializing a ParagraphNSViewController");
        return;
    }
    new PlaceholderMarks(*this);
    context_ = holderObject_->context();
    holderInContext_ = context_ != nullptr;
    document_->setParagraphTextFont(paragraphTextFont());
    if (options_.windowScaleFactor)
        document_->rescale(options_.windowScaleFactor());
    loadFromModel();
    observeModel();
}

ParagraphTextController::~ParagraphTextController()
{
    // Whatever the user typed last reaches the model, even when the view goes without saying so. Nothing is
    // published any more: the view state may already be gone with the view.
    viewState_ = nullptr;
    if (observing_)
        throttle_->flush();
}

Paragraph *ParagraphTextController::paragraph() const
{
    return dynamic_cast<Paragraph *>(holderObject());
}

void ParagraphTextController::setView(ParagraphTextEdit *view)
{
    view_ = view;
    if (view_)
        connect(view_, &QTextEdit::cursorPositionChanged, this,
                [this] { cursorPositionChanged(view_->textCursor().position()); });
}

bool ParagraphTextController::isEditable() const
{
    const OwningDocument *document = owningDocument();
    return holder_ && !isPrinting() && !(document && document->isReadOnly());
}

void ParagraphTextController::setViewState(ParagraphTextViewState *viewState)
{
    if (auto *former = dynamic_cast<ParagraphViewState *>(viewState_); former && former->textViewController() == this)
        former->setTextViewController(nullptr, {});
    viewState_ = viewState;
    disconnect(viewStateConnection_);
    if (auto *paragraphState = dynamic_cast<ParagraphViewState *>(viewState)) {
        // The menu's insertions go where the user last put the caret (or the start of the selection).
        paragraphState->setTextViewController(this, [this] { return view_ ? view_->textCursor().selectionStart() : 0; });
        viewStateConnection_ = connect(paragraphState, &ParagraphViewState::objectDidChange, this, [this] {
            // One pass for any number of announcements, after the current event.
            if (itemUpdatePassScheduled_)
                return;
            itemUpdatePassScheduled_ = true;
            postToMain(this, [this] {
                itemUpdatePassScheduled_ = false;
                runItemUpdatePass();
            });
        });
    }
    if (viewState_)
        viewState_->requestSubviewsUpdate();
}

void ParagraphTextController::runItemUpdatePass()
{
    auto *state = dynamic_cast<ParagraphViewState *>(viewState_);
    if (!state || !observing_)
        return;
    if (state->requiresSubviewsUpdate()) {
        itemHosting_->updateAllItemViews();
        state->setRequiresSubviewsUpdate(false);
    }
    if (state->requiresRightAlignedViewReposition()) {
        state->setRequiresRightAlignedViewReposition(false);
        itemHosting_->repositionRightAlignedItems();
    }
    if (state->updateExclusionPaths()) {
        itemHosting_->updateExclusionPaths();
        state->setUpdateExclusionPaths(false);
    }
}

namespace {

ErrorPresenter *&textErrorPresenter()
{
    static ErrorPresenter *presenter = nullptr;
    return presenter;
}

} // namespace

void ParagraphTextController::setErrorPresenter(ErrorPresenter *presenter)
{
    textErrorPresenter() = presenter;
}

void ParagraphTextController::presentError(const Error &error)
{
    if (ErrorPresenter *presenter = textErrorPresenter())
        presenter->presentError(error);
    else if (AppDelegate *delegate = AppDelegate::shared())
        delegate->errorPresenter().presentError(error);
    else
        qWarning().noquote() << error.localizedDescription;
}

bool ParagraphTextController::pasteItem(const QMimeData &data, qint64 index)
{
    if (!isEditable())
        return false;
    std::optional<Result<ParagraphItem *>> pasted;
    {
        ItemInsertion step(context_, pasteActionName);
        pasted = PastedItem::paste(data, owningDocument(), TextHolder::of(holderObject_), index);
        if (pasted && *pasted)
            step.inserted(**pasted);
    }
    if (!pasted)
        return false;
    if (!*pasted) {
        presentError(pasted->error());
        return true;
    }
    if (viewState_)
        viewState_->requestSubviewsUpdate();
    return true;
}

void ParagraphTextController::takeDroppedFile(const QString &path, qint64 index)
{
    if (isEditable() && owningDocument())
        FileDropQuestion::ask(*this, path, index);
}

void ParagraphTextController::syncItemCharacterIndices()
{
    itemHosting_->syncItemCharacterIndices();
}

void ParagraphTextController::repositionItemAnchor(ParagraphItem *item)
{
    if (item)
        itemHosting_->repositionItemAnchor(*item);
}

void ParagraphTextController::editWithoutTypingStep(const std::function<void(QTextCursor &)> &edit)
{
    if (burstOpen_)
        endTypingBurst();
    untrackedEdit_ = true;
    QTextCursor cursor(document_.get());
    edit(cursor);
    untrackedEdit_ = false;
    // Written at once, so a typing step that starts next remembers the text with this edit.
    throttle_->flush();
}

void ParagraphTextController::editAsPartOfUndoStep(const std::function<void(QTextCursor &)> &edit)
{
    if (burstOpen_)
        endTypingBurst();
    const AttributedString before = committed_;
    const int cursor = view_ ? view_->textCursor().position() : 0;
    editWithoutTypingStep(edit);
    registerTextRestore(before, cursor);
}

void ParagraphTextController::beginPlaceholderMove()
{
    // Typed text not written yet belongs to the typing before the move.
    commitEditing();
    placeholderMoveStart_.emplace(committed_, view_ ? view_->textCursor().position() : 0);
}

void ParagraphTextController::endPlaceholderMove()
{
    if (!placeholderMoveStart_)
        return;
    const auto [before, cursor] = *std::exchange(placeholderMoveStart_, std::nullopt);
    commitEditing();
    registerTextRestore(before, cursor);
}

void ParagraphTextController::registerTextRestore(const AttributedString &before, int cursor)
{
    UndoManager *manager = undoManager();
    if (manager && manager->isUndoRegistrationEnabled() && committed_ != before)
        registerTypingStep(manager, TypingStepState{this, context_, holder_, before, cursor});
}

void ParagraphTextController::editShownTextOnly(const std::function<void(QTextCursor &)> &edit)
{
    loading_ = true;
    QTextCursor cursor(document_.get());
    edit(cursor);
    loading_ = false;
}

void ParagraphTextController::viewFrameDidChange()
{
    // A side note's items keep to its right edge as well when its column is resized.
    if (observing_)
        frameThrottle_->request();
}

OwningDocument *ParagraphTextController::owningDocument() const
{
    return holderObject_ && context_ ? holderObject_->owningDocument() : nullptr;
}

UndoManager *ParagraphTextController::undoManager() const
{
    return context_ ? context_->undoManager() : nullptr;
}

Font ParagraphTextController::paragraphTextFont() const
{
    return NewTextDefaults::forDocument(owningDocument()).font;
}

ParagraphStyle ParagraphTextController::paragraphTextStyle() const
{
    if (!owningDocument())
        return ParagraphStyle::defaultStyle();
    return NewTextDefaults::forDocument(owningDocument()).style;
}

double ParagraphTextController::paragraphItemFrameWidth() const
{
    return ParagraphItemPlacement::frameWidthBelowLine(owningDocument());
}

double ParagraphTextController::placedItemFrameWidth() const
{
    return ParagraphItemPlacement::placedFrameWidth(owningDocument());
}

Font ParagraphTextController::shownParagraphTextFont() const
{
    const Font font = paragraphTextFont();
    return font.withSize(font.pointSize() * scaleFactor());
}

double ParagraphTextController::scaleFactor() const
{
    return document_->scaleFactor();
}

void ParagraphTextController::setScaleFactor(double scaleFactor)
{
    const double former = document_->scaleFactor();
    if (scaleFactor <= 0.0 || scaleFactor == former)
        return;
    // Positions, not a cursor: a cursor would follow the rebuilding of the document.
    const int anchor = view_ ? view_->textCursor().anchor() : 0;
    const int position = view_ ? view_->textCursor().position() : 0;
    loading_ = true;
    document_->rescale(scaleFactor);
    loading_ = false;
    if (view_)
        view_->restoreSelection(anchor, position);
    updateTextViewSize();
}

void ParagraphTextController::loadFromModel()
{
    const std::optional<AttributedString> stored = holder_->text();
    loading_ = true;
    if (stored && !stored->isEmpty()) {
        document_->loadStoredText(*stored);
    } else {
        // An empty text still has the paragraph font and style for the first character typed.
        TextAttributes attributes = TextAttributes::withFontAndStyle(paragraphTextFont(), paragraphTextStyle());
        document_->loadStoredText(AttributedString(QStringLiteral(" "), attributes));
        QTextCursor cursor(document_.get());
        const QTextCharFormat typing = document_->begin().begin().fragment().charFormat();
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setBlockCharFormat(typing);
    }
    loading_ = false;
    committed_ = stored.value_or(AttributedString());
}

void ParagraphTextController::observeModel()
{
    connections_.append(connect(document_.get(), &QTextDocument::contentsChange, this,
                                &ParagraphTextController::documentContentsChanged));
    connections_.append(connect(holderObject_->changeNotifier(), &ObjectChangeNotifier::valueDidChange, this,
                                [this](const QString &key) {
                                    if (key == QLatin1String("text"))
                                        modelTextChanged();
                                    else if (isItemSetName(key) && viewState_)
                                        // Items come and go by undo and redo too: their views follow.
                                        viewState_->requestSubviewsUpdate();
                                }));
    if (OwningDocument *document = owningDocument())
        connections_.append(connect(document, &OwningDocument::commitEditingRequested, this,
                                    &ParagraphTextController::commitEditing));
    if (UndoManager *manager = undoManager()) {
        // Another step closing, or an undo or redo, ends the burst, so each step covers its own edits.
        connections_.append(connect(manager, &UndoManager::checkpoint, this, &ParagraphTextController::endTypingBurst));
    }
    if (DocumentChanges *changes = DocumentChanges::of(holderObject_->context())) {
        connections_.append(connect(changes, &DocumentChanges::paragraphWillBeDeleted, this,
                                    [this](const Paragraph *deleted) { holderWillBeDeleted(deleted); }));
        connections_.append(connect(changes, &DocumentChanges::noteWillBeDeleted, this,
                                    [this](const Note *deleted) { holderWillBeDeleted(deleted); }));
    }
    followWindow();
}

void ParagraphTextController::followWindow()
{
    const WindowGeometry *geometry = options_.windowGeometry;
    if (!geometry)
        return;
    // A side note follows the window too, so its column never keeps a width from before a resize.
    connections_.append(
        connect(geometry, &WindowGeometry::contentSizeChanged, this, [this] { resizeThrottle_->request(); }));
    connections_.append(connect(geometry, &WindowGeometry::scaleFactorChanged, this, [this] { windowScaleDidChange(); }));
}

void ParagraphTextController::windowScaleDidChange()
{
    if (options_.windowScaleFactor)
        setScaleFactor(options_.windowScaleFactor());
}

void ParagraphTextController::cancelObservers()
{
    observing_ = false;
    burstOpen_ = false;
    throttle_->cancel();
    resizeThrottle_->cancel();
    frameThrottle_->cancel();
    for (const QMetaObject::Connection &connection : std::as_const(connections_))
        disconnect(connection);
    connections_.clear();
}

void ParagraphTextController::holderWillBeDeleted(const ModelObject *deleted)
{
    if (deleted != holderObject_)
        return;
    commitEditing();
    cancelObservers();
}

void ParagraphTextController::viewWillDisappear()
{
    if (observing_)
        syncItemCharacterIndices();
    commitEditing();
    if (observing_)
        anchorsAndLinks_->syncAnchorsAndLinks();
    cancelObservers();
}

void ParagraphTextController::commitEditing()
{
    if (!observing_)
        return;
    burstOpen_ = false;
    throttle_->flush();
}

void ParagraphTextController::endTypingBurst()
{
    commitEditing();
}

void ParagraphTextController::documentContentsChanged(int from, int charsRemoved, int charsAdded)
{
    if (loading_ || !observing_)
        return;
    if (untrackedEdit_) {
        throttle_->request();
        return;
    }
    if (!burstOpen_)
        openTypingBurst(from);
    expectedCursor_ = from + charsAdded;
    // An item's placeholder deleted with the text around it comes back, as it does whenever the item's
    // view is built again, so a redo of the deletion ends where the deletion itself did.
    if (charsRemoved > 0 && !itemHosting_->hosts().empty())
        restoreItemPlaceholdersLater();
    throttle_->request();
}

void ParagraphTextController::openTypingBurst(int position)
{
    burstOpen_ = true;
    UndoManager *manager = undoManager();
    if (!manager || !manager->isUndoRegistrationEnabled())
        return;
    TypingStepState before{this, context_, holder_, committed_, position};
    registerTypingStep(manager, before);
    manager->setActionName(typingActionName);
}

void ParagraphTextController::cursorPositionChanged(int position)
{
    // Typing moves the insertion point to just after the edit; any other move ends the burst.
    if (burstOpen_ && position != expectedCursor_)
        endTypingBurst();
}

void ParagraphTextController::writeBack()
{
    // A holder goes with its store; a controller that outlives the store has nowhere to write.
    if (!holder_ || (holderInContext_ && !context_))
        return;
    const AttributedString text = document_->plainAttributedText();
    if (text != committed_) {
        committed_ = text;
        writingModel_ = true;
        {
            // The typing step restores the text itself; the store must not record a second step.
            const UndoRegistrationDisabler notAStepOfItsOwn(undoManager());
            holder_->setText(text);
        }
        syncPositionsWithText();
        writingModel_ = false;
        emit textWrittenBack();
    }
    updateTextViewSize();
}

void ParagraphTextController::replaceText(const AttributedString &stored, int cursorPosition)
{
    burstOpen_ = false;
    throttle_->cancel();
    loading_ = true;
    document_->loadStoredText(stored);
    loading_ = false;
    committed_ = document_->plainAttributedText();
    writingModel_ = true;
    {
        const UndoRegistrationDisabler notAStepOfItsOwn(undoManager());
        holder_->setText(committed_);
    }
    syncPositionsWithText();
    writingModel_ = false;
    if (view_) {
        QTextCursor cursor(document_.get());
        cursor.setPosition(document_->clampedRange({cursorPosition, 0}).location);
        view_->setTextCursor(cursor);
    }
    emit textWrittenBack();
    updateTextViewSize();
    restoreItemPlaceholdersLater();
}

void ParagraphTextController::syncPositionsWithText()
{
    // In the same event as the text: a save, a print copy or a crash between two edits finds every item,
    // anchor and link where the stored text has its placeholder.
    itemHosting_->syncItemCharacterIndices();
    anchorsAndLinks_->syncPositions();
}

void ParagraphTextController::restoreItemPlaceholdersLater()
{
    // After the undo or redo that replaced the text has ended.
    postToMain(this, [this] {
        if (observing_ && itemHosting_)
            itemHosting_->restoreMissingPlaceholders();
    });
}

void ParagraphTextController::modelTextChanged()
{
    if (writingModel_ || !observing_)
        return;
    const AttributedString stored = holder_->text().value_or(AttributedString());
    if (stored == committed_)
        return;
    // Changed elsewhere (an undo of another step): show the model's text, keeping the insertion point.
    const int cursor = view_ ? view_->textCursor().position() : 0;
    burstOpen_ = false;
    throttle_->cancel();
    loading_ = true;
    document_->loadStoredText(stored);
    loading_ = false;
    committed_ = stored;
    syncPositionsWithText();
    if (view_) {
        QTextCursor restored(document_.get());
        restored.setPosition(document_->clampedRange({cursor, 0}).location);
        view_->setTextCursor(restored);
    }
    updateTextViewSize();
    restoreItemPlaceholdersLater();
}

void ParagraphTextController::setTextIsEditing(bool editing)
{
    if (editing == textIsEditing_)
        return;
    textIsEditing_ = editing;
    if (!editing)
        endTypingBurst();
    // The room for typing is part of every measurement while editing, so ending the edit takes it off
    // the text's own height, not off whatever size was published last (which may have been measured
    // without it).
    updateTextViewSize();
}

double ParagraphTextController::availableWidth(const Paragraph *paragraph) const
{
    if (options_.availableWidth)
        return options_.availableWidth();
    const auto *document = qobject_cast<const QuirewrightDocument *>(owningDocument());
    return document && paragraph ? document->paragraphTextWidth(*paragraph) : 0.0;
}

double ParagraphTextController::textColumnWidth() const
{
    const Paragraph *shown = paragraph();
    if (!shown)
        return 0.0;
    const double width = availableWidth(shown);
    return shown->note() ? width * (1.0 - (viewState_ ? viewState_->relativeNoteWidth() : defaultNoteShare)) : width;
}

void ParagraphTextController::updateTextViewSize()
{
    if (!paragraph())
        return;
    const double width = textColumnWidth();
    publishTextViewSize(withEditingRoom(view_ ? view_->textSize(width) : document_->textSize(width, {})));
}

QSizeF ParagraphTextController::withEditingRoom(QSizeF measured) const
{
    if (textIsEditing_)
        measured.rheight() += editingHeightChange;
    return measured;
}

void ParagraphTextController::publishTextViewSize(const QSizeF &size)
{
    const QSizeF current = viewState_ ? viewState_->textViewSize() : fallbackTextViewSize;
    if (!differsByMoreThanThreshold(current, size))
        return;
    postToMain(this, [this, size] {
        if (viewState_ && differsByMoreThanThreshold(viewState_->textViewSize(), size))
            viewState_->setTextViewSize(size);
    });
}

double ParagraphTextController::relativeLinePosition(TextRange range) const
{
    const int start = std::max(0, range.location);
    if (start >= document_->textLength())
        return 0.0;
    if (viewState_ && viewState_->textViewSize().height() <= 0.0)
        return 0.0;
    const std::vector<ExclusionTextLayout::LineFragment> lines = document_->exclusionLayout()->lineFragments();
    if (lines.empty())
        return 0.0;
    double startTop = lines.front().rect.top();
    for (const ExclusionTextLayout::LineFragment &line : lines) {
        if (line.position <= start)
            startTop = line.rect.top();
    }
    const double lastTop = lines.back().rect.top();
    return lastTop > 1.0 ? startTop / lastTop : 0.0;
}

std::optional<TextRange> ParagraphTextController::takeNewFoundRange()
{
    const std::optional<TextRange> found = holder_ ? holder_->highlightedTextRange() : std::nullopt;
    if (found == lastFoundRange_)
        return std::nullopt;
    lastFoundRange_ = found;
    if (found && view_ && isNote())
        view_->showFindIndicator(*found);
    return found;
}

void ParagraphTextController::createNote()
{
    Paragraph *shown = paragraph();
    if (!shown || shown->note() || !isEditable())
        return;
    if (!createNoteForParagraph(shown))
        return;
    if (UndoManager *manager = undoManager())
        manager->setActionName(sideColumnActionName);
}

void ParagraphTextController::deleteNote()
{
    if (isEditable())
        scheduleSideColumnDeletion(paragraph(), this);
}

void ParagraphTextController::scheduleSideColumnDeletion(Paragraph *paragraph, QObject *requester)
{
    Note *note = paragraph ? paragraph->note() : nullptr;
    if (!note || !note->context())
        return;
    QPointer<ObjectContext> context = note->context();
    postToMain(requester, [context, note] {
        if (!context || note->isDeleted())
            return;
        UndoManager *manager = context->undoManager();
        // One step: the items' files are put aside (and brought back by undo) inside the same group.
        if (manager)
            manager->beginUndoGrouping();
        note->setParagraph(nullptr);
        if (Status deleted = context->deleteObject(note); !deleted)
            qInfo().noquote() << QStringLiteral("Error when deleting a side column. Reason: ")
                                     + deleted.error().localizedDescription;
        context->processPendingChanges();
        if (manager) {
            manager->setActionName(deleteSideColumnActionName);
            manager->endUndoGrouping();
        }
    });
}

} // namespace qw

#include "moc_ParagraphTextController.cpp"
