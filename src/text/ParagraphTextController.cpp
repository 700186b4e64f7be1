/*
 * Ties one holder's text to its editor: it builds the parts that store the text, group typing for
 * undo, measure the column and host the items, and routes signals between them. Text from the
 * model is loaded once at construction; afterwards stored text makes the item, anchor and link
 * positions follow, and replaced text is measured again and gets lost placeholders back. The view
 * and the view state arrive later and may be null, so code that uses them tests first. Editing has
 * to be committed before the observers are cancelled.
 */
#include "text/ParagraphTextController.h"

#include "app/QuirewrightDocument.h"
#include "model/NewTextDefaults.h"
#include "model/OwningDocument.h"
#include "model/ParagraphItem.h"
#include "model/Paragraph.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphItemUpdatePass.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphTextMetrics.h"
#include "text/ParagraphTextSync.h"
#include "text/PlaceholderMarks.h"
#include "text/SideColumn.h"
#include "text/TextAnchorsAndLinks.h"
#include "text/TypingUndo.h"
#include "window/ContentViewState.h"
#include "window/ParagraphTextViewState.h"
#include "window/ParagraphViewState.h"

#include <algorithm>

namespace qw {

namespace {

// The holder's notifier reports changed values by key; this picks out the keys that name a set of
// items, whatever their kind.
bool isItemSetName(const QString &key)
{
    const QList<ParagraphItemKind> kinds = ParagraphItem::allKinds();
    return std::any_of(kinds.begin(), kinds.end(), [&key](ParagraphItemKind kind) { return ParagraphItem::itemSetName(kind) == key; });
}

} // namespace

ParagraphTextController::ParagraphTextController(ModelObject *holder, Options options, QObject *parent)
    : ParagraphTextController(holder, dynamic_cast<Paragraph *>(holder), paragraphWriteBackInterval, std::move(options),
                              parent)
{
}

// Members are initialised in the order of their declaration, and most parts take references to
// earlier ones: the document must come before the sync, the sync before typing and metrics, and
// the hosting before the update pass. `options_` comes before all of them, since its clock is read
// here.
ParagraphTextController::ParagraphTextController(ModelObject *holder, ParagraphProtocol *protocol,
                                                 int writeBackInterval, Options options, QObject *parent)
    : QObject(parent),
      options_(std::move(options)),
      document_(std::make_unique<ParagraphTextDocument>()),
      sync_(std::make_unique<ParagraphTextSync>(holder, protocol, *document_, writeBackInterval, options_.clock)),
      typing_(std::make_unique<TypingUndo>(*sync_, *document_)),
      metrics_(std::make_unique<ParagraphTextMetrics>(*sync_, *document_, [this] { return textColumnWidth(); },
                                                      options_.clock)),
      itemHosting_(std::make_unique<ParagraphItemHosting>(*this)),
      itemUpdatePass_(std::make_unique<ParagraphItemUpdatePass>(
          *itemHosting_,
          [this] {
              // The view state is looked up when the request is made, as it is set after
              // construction and can be replaced or taken away.
              if (viewState_)
                  viewState_->requestRightAlignedViewReposition();
          },
          options_.clock)),
      anchorsAndLinks_(std::make_unique<TextAnchorsAndLinks>(*this))
{
    // Without a holder the parts exist, but no text is loaded and nothing is observed.
    if (!sync_->holder()) {
        qInfo().noquote() << QStringLiteral("Severe error when initializing a ParagraphNSViewController");
        return;
    }
    new PlaceholderMarks(*this);
    document_->setParagraphTextFont(paragraphTextFont());
    if (options_.windowScaleFactor)
        document_->rescale(options_.windowScaleFactor());
    // The text comes in after font and scale are set and before observeModel, so none of the
    // handlers connected there run for this first load.
    sync_->loadFromModel(TextAttributes::withFontAndStyle(paragraphTextFont(), paragraphTextStyle()));
    observeModel();
}

ParagraphTextController::~ParagraphTextController()
{
    // Whatever the user typed last reaches the model, even when the view goes without saying so. Nothing is
    // published any more: the view state may already be gone with the view.
    viewState_ = nullptr;
    metrics_->setViewState(nullptr);
    // The flush belongs in the destructor's body, while the members still live: a textStored
    // signal raised by it leads to syncPositionsWithText, which uses the hosting and the anchors.
    sync_->flush();
}

ModelObject *ParagraphTextController::holderObject() const
{
    return sync_->holderObject();
}

Paragraph *ParagraphTextController::paragraph() const
{
    return dynamic_cast<Paragraph *>(holderObject());
}

void ParagraphTextController::setView(ParagraphTextEdit *view)
{
    view_ = view;
    sync_->setView(view);
    metrics_->setView(view);
    if (view_)
        connect(view_, &QTextEdit::cursorPositionChanged, this,
                [this] { typing_->cursorMoved(view_->textCursor().position()); });
}

bool ParagraphTextController::isEditable() const
{
    const OwningDocument *document = owningDocument();
    // A text without an owning document counts as editable; only a document that says it is
    // read-only forbids it.
    return sync_->holder() && !isPrinting() && !(document && document->isReadOnly());
}

void ParagraphTextController::setViewState(ParagraphTextViewState *viewState)
{
    // The former state is released only while it still names this controller. If another
    // controller has taken it over since, clearing it would cut that one off.
    if (auto *former = dynamic_cast<ParagraphViewState *>(viewState_); former && former->textViewController() == this)
        former->setTextViewController(nullptr, {});
    viewState_ = viewState;
    metrics_->setViewState(viewState);
    auto *paragraphState = dynamic_cast<ParagraphViewState *>(viewState);
    if (paragraphState) {
        // The menu's insertions go where the user last put the caret (or the start of the selection).
        paragraphState->setTextViewController(this, [this] { return view_ ? view_->textCursor().selectionStart() : 0; });
    }
    itemUpdatePass_->setRequests(paragraphState ? &paragraphState->requests() : nullptr);
    // Comes after setRequests, so that the update pass is already connected to the new state when
    // the request is made.
    if (viewState_)
        viewState_->requestSubviewsUpdate();
}

OwningDocument *ParagraphTextController::owningDocument() const
{
    ModelObject *holder = sync_->holderObject();
    // Also null when the sync has no context, even if the holder is still there. Callers then fall
    // back: the default style, an available width of 0, no read-only check.
    return holder && sync_->context() ? holder->owningDocument() : nullptr;
}

UndoManager *ParagraphTextController::undoManager() const
{
    return typing_->undoManager();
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

void ParagraphTextController::observeModel()
{
    sync_->startObserving();
    typing_->startObserving();
    connect(sync_.get(), &ParagraphTextSync::textStored, this, &ParagraphTextController::syncPositionsWithText);
    connect(sync_.get(), &ParagraphTextSync::writeBackEnded, metrics_.get(), &ParagraphTextMetrics::updateTextViewSize);
    connect(sync_.get(), &ParagraphTextSync::shownTextReplaced, this, [this] {
        // The burst is dropped here, not ended as in commitEditing, because the text it was typed
        // into has just been replaced.
        typing_->dropTypingBurst();
        metrics_->updateTextViewSize();
        itemUpdatePass_->restorePlaceholdersLater();
    });
    connect(sync_.get(), &ParagraphTextSync::holderWillBeDeleted, this, [this] {
        // The order matters: cancelObservers stops the sync and drops the burst, so typing not
        // committed by then would be lost to the model.
        commitEditing();
        cancelObservers();
    });
    // An item's placeholder deleted with the text around it comes back, as it does whenever the item's
    // view is built again, so a redo of the deletion ends where the deletion itself did.
    connect(typing_.get(), &TypingUndo::charactersRemoved, this, [this] {
        if (!itemHosting_->hosts().empty())
            itemUpdatePass_->restorePlaceholdersLater();
    });
    // `connections_` collects the links to objects outside this controller, which cancelObservers
    // cuts. Those to its own sync and typing parts above are not in it.
    connections_.append(connect(sync_->holderObject()->changeNotifier(), &ObjectChangeNotifier::valueDidChange, this,
                                [this](const QString &key) {
                                    if (isItemSetName(key) && viewState_)
                                        // Items come and go by undo and redo too: their views follow.
                                        viewState_->requestSubviewsUpdate();
                                }));
    if (OwningDocument *document = owningDocument()) {
        connections_.append(connect(document, &OwningDocument::commitEditingRequested, this,
                                    &ParagraphTextController::commitEditing));
        if (DocumentDefaults *settings = document->documentDefaults())
            connections_.append(connect(settings, &DocumentDefaults::settingsChanged, this,
                                        &ParagraphTextController::showDocumentSettings));
    }
    if (options_.searchHitWindow)
        connections_.append(connect(options_.searchHitWindow.data(), &ContentViewState::foundRangeChanged, this, [this] {
            if (view_)
                view_->viewport()->update();
        }));
    metrics_->followWindow(options_.windowGeometry, options_.windowScaleFactor);
}

// The document's settings give the font of text that names none and the colour of the ruled lines; the
// editor shows a change of either at once.
void ParagraphTextController::showDocumentSettings()
{
    document_->setParagraphTextFont(paragraphTextFont());
    if (view_)
        view_->viewport()->update();
}

void ParagraphTextController::cancelObservers()
{
    sync_->stop();
    typing_->dropTypingBurst();
    metrics_->stop();
    itemUpdatePass_->stop();
    for (const QMetaObject::Connection &connection : std::as_const(connections_))
        disconnect(connection);
    connections_.clear();
}

void ParagraphTextController::viewWillDisappear()
{
    // Item positions are brought up to date before the commit, anchors and links after it. Both
    // need a sync that still observes, so they are skipped when the holder's deletion has already
    // cancelled the observers, and the test is repeated because the commit lies in between.
    if (sync_->isObserving())
        itemHosting_->syncItemCharacterIndices();
    commitEditing();
    if (sync_->isObserving())
        anchorsAndLinks_->syncAnchorsAndLinks();
    cancelObservers();
}

void ParagraphTextController::commitEditing()
{
    typing_->endTypingBurst();
}

void ParagraphTextController::syncPositionsWithText()
{
    // In the same event as the text: a save, a print copy or a crash between two edits finds every item,
    // anchor and link where the stored text has its placeholder.
    itemHosting_->syncItemCharacterIndices();
    anchorsAndLinks_->syncPositions();
}

void ParagraphTextController::setTextIsEditing(bool editing)
{
    // A repeated report of the same state does nothing, so the burst ends only on the change from
    // editing to not editing.
    if (editing == metrics_->textIsEditing())
        return;
    metrics_->setTextIsEditing(editing);
    if (!editing)
        typing_->endTypingBurst();
}

double ParagraphTextController::availableWidth(const Paragraph *paragraph) const
{
    // A width function in the options wins over the document, even without a paragraph.
    if (options_.availableWidth)
        return options_.availableWidth();
    const auto *document = qobject_cast<const QuirewrightDocument *>(owningDocument());
    return document && paragraph ? document->paragraphTextWidth(*paragraph) : 0.0;
}

std::optional<double> ParagraphTextController::textColumnWidth() const
{
    const Paragraph *shown = paragraph();
    if (!shown)
        return std::nullopt;
    const double width = availableWidth(shown);
    // A side note takes its share of the width away from the text: of 600 points with a share of
    // 0.25, 450 remain. Without a view state the default share counts.
    return shown->note() ? width * (1.0 - (viewState_ ? viewState_->relativeNoteWidth() : SideColumn::defaultShare)) : width;
}

std::optional<TextRange> ParagraphTextController::foundRange() const
{
    return options_.searchHitWindow ? options_.searchHitWindow->foundRangeIn(sync_->holder()) : std::nullopt;
}

std::optional<TextRange> ParagraphTextController::takeNewFoundRange()
{
    const std::optional<TextRange> found = foundRange();
    // Each change is answered once: a range is returned on the first call and not on the next. A
    // cleared range is remembered too, though it returns nothing, so finding the same range again
    // afterwards counts as new.
    if (found == lastFoundRange_)
        return std::nullopt;
    lastFoundRange_ = found;
    if (found && view_ && isNote())
        view_->showFindIndicator(*found);
    return found;
}

} // namespace qw

#include "moc_ParagraphTextController.cpp"
