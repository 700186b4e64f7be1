#include "text/ParagraphItemHosting.h"

#include "items/TextHolder.h"
#include "model/FileReference.h"
#include "platform/MainQueue.h"
#include "platform/UndoManager.h"
#include "text/ExclusionTextLayout.h"
#include "text/FileReferenceHostingController.h"
#include "text/ItemViewTabOrder.h"
#include "text/ParagraphItemHostingController.h"
#include "text/ParagraphItemPlacement.h"
#include "text/ParagraphItemViewFactory.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphTextMetrics.h"
#include "text/PlaceholderRuns.h"
#include "text/TextScaling.h"
#include "text/TypingUndo.h"
#include "window/ParagraphItemViewState.h"
#include "window/ParagraphViewState.h"

#include <QEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <set>

namespace qw {

namespace {

ParagraphViewState *paragraphViewStateOf(const ParagraphTextController &text)
{
    return dynamic_cast<ParagraphViewState *>(text.viewState());
}

} // namespace

ParagraphItemHosting::ParagraphItemHosting(ParagraphTextController &text) : QObject(&text), text_(text)
{
    connect(text_.document()->documentLayout(), &QAbstractTextDocumentLayout::update, this,
            &ParagraphItemHosting::scheduleAlignment);
}

ParagraphItemHosting::~ParagraphItemHosting() = default;

std::vector<ParagraphItemHostingController *> ParagraphItemHosting::hosts(ParagraphItemKind kind) const
{
    std::vector<ParagraphItemHostingController *> found;
    if (const auto kindHosts = hosts_.find(kind); kindHosts != hosts_.end())
        for (const auto &host : kindHosts->second)
            found.push_back(host.get());
    return found;
}

std::vector<ParagraphItemHostingController *> ParagraphItemHosting::hosts() const
{
    std::vector<ParagraphItemHostingController *> all;
    for (ParagraphItemKind kind : ParagraphItemPlacement::kindOrder)
        for (ParagraphItemHostingController *host : hosts(kind))
            all.push_back(host);
    return all;
}

ParagraphItemHostingController *ParagraphItemHosting::hostFor(const QUuid &itemId) const
{
    if (hostsByItemId_.count(itemId) > 1)
        return firstHostWithItem(itemId);
    ParagraphItemHostingController *host = hostsByItemId_.value(itemId);
    return host && host->item() ? host : nullptr;
}

ParagraphItemHostingController *ParagraphItemHosting::firstHostWithItem(const QUuid &itemId) const
{
    for (ParagraphItemHostingController *host : hosts())
        if (const ParagraphItem *item = host->item(); item && item->id() == itemId)
            return host;
    return nullptr;
}

bool ParagraphItemHosting::removeGoneItemViews(ParagraphItemKind kind, std::vector<ParagraphItem *> &newItems,
                                               std::vector<QUuid> &goneItems, std::optional<QUuid> &focusedGoneItem)
{
    const std::optional<TextHolder> holder = TextHolder::of(text_.holderObject());
    const QList<ParagraphItem *> held = holder ? holder->items(kind) : QList<ParagraphItem *>();
    // How many times each held item still waits for a host.
    QHash<ParagraphItem *, qsizetype> unhosted;
    for (ParagraphItem *item : held)
        ++unhosted[item];
    auto &kindHosts = hosts_[kind];
    bool changed = false;
    // Identity, not counts: an item cut and another pasted between two passes is a change.
    for (auto host = kindHosts.begin(); host != kindHosts.end();) {
        ParagraphItem *item = (*host)->item();
        if (const auto waiting = unhosted.find(item); item && waiting != unhosted.end() && *waiting > 0) {
            --*waiting;
            ++host;
            continue;
        }
        if ((*host)->itemId()) {
            goneItems.push_back(*(*host)->itemId());
            hostsByItemId_.remove(*(*host)->itemId(), host->get());
            if (holdsKeyboardFocus((*host)->view())) {
                // The keys go back to the text before the view goes, which would leave them on nothing:
                // what is typed next lands where the item stood.
                text_.view()->setFocus(Qt::OtherFocusReason);
                focusedGoneItem = (*host)->itemId();
            }
        }
        host = kindHosts.erase(host);
        changed = true;
    }
    for (ParagraphItem *item : held) {
        qsizetype &waiting = unhosted[item];
        if (waiting == 0)
            continue;
        --waiting;
        if (!item->isDeleted())
            newItems.push_back(item);
    }
    return changed;
}

void ParagraphItemHosting::removeGonePlaceholders(const std::vector<QUuid> &goneItems)
{
    // Nothing left the text: no need to read it (a long text takes a while to walk).
    if (goneItems.empty())
        return;
    // The placeholder of an item that left the text (deleted, or its insertion undone) goes with its view;
    // where it stood, among all the others, is kept (read before any goes), so an undone deletion brings
    // the item back there, not to a characterIndex that editing may have left behind.
    for (const PlaceholderPosition &placeholder : paragraphItemAnchors())
        if (std::find(goneItems.begin(), goneItems.end(), placeholder.id) != goneItems.end())
            removedPlaceholders_[placeholder.id] = placeholder.location;
    for (const QUuid &gone : goneItems)
        removeItemPlaceholder(gone);
}

bool ParagraphItemHosting::holdsKeyboardFocus(const QWidget *itemView)
{
    // The window's focus: the view may go while a menu of the window or another window has the keys.
    const QWidget *focus = itemView ? itemView->window()->focusWidget() : nullptr;
    return focus && (focus == itemView || itemView->isAncestorOf(focus));
}

void ParagraphItemHosting::placeCaretWhereItemStood(const QUuid &itemId)
{
    const auto removed = removedPlaceholders_.find(itemId);
    ParagraphTextEdit *view = text_.view();
    if (removed == removedPlaceholders_.end() || !view)
        return;
    QTextCursor caret = view->textCursor();
    caret.setPosition(std::clamp(removed->second, 0, text_.document()->textLength()));
    view->setTextCursor(caret);
}

qint64 ParagraphItemHosting::placeholderTarget(const ParagraphItem &item) const
{
    const auto removed = removedPlaceholders_.find(item.id());
    return removed != removedPlaceholders_.end() ? std::min<qint64>(removed->second, text_.document()->textLength())
                                                 : item.characterIndex();
}

bool ParagraphItemHosting::addNewItemViews(std::vector<ParagraphItem *> newItems)
{
    // By the place each takes in the text: items that come back together (several redos before one pass)
    // stand in their former order, each placeholder where it stood among the others.
    std::stable_sort(newItems.begin(), newItems.end(), [this](const ParagraphItem *a, const ParagraphItem *b) {
        return placeholderTarget(*a) < placeholderTarget(*b);
    });
    // The text is walked once for the placeholders it holds: the views built here only add placeholders, so
    // an item found there holds one still, and only the others are looked for again.
    const std::set<QUuid> placed = placeholderItemIds();
    ItemViewTabOrder tabOrder(*text_.view());
    for (ParagraphItem *item : newItems)
        addHost(*item, placed.contains(item->id()) || containsItemPlaceholder(item->id()), tabOrder);
    return !newItems.empty();
}

bool ParagraphItemHosting::updateAllItemViews()
{
    // A new view records where the text placed its item (frame, size, placeholder index): part of the step
    // that brought the item (its insertion), never a step of the user's undo history of its own, which Undo
    // would take for the insertion.
    const UndoFollowUpScope bookkeeping(text_.undoManager());
    if (!text_.view() || !text_.owningDocument())
        return false;
    std::vector<ParagraphItem *> newItems;
    std::vector<QUuid> goneItems;
    std::optional<QUuid> focusedGoneItem;
    bool changed = false;
    for (ParagraphItemKind kind : ParagraphItemPlacement::kindOrder)
        changed = removeGoneItemViews(kind, newItems, goneItems, focusedGoneItem) || changed;
    removeGonePlaceholders(goneItems);
    if (focusedGoneItem)
        placeCaretWhereItemStood(*focusedGoneItem);
    changed = addNewItemViews(std::move(newItems)) || changed;
    if (changed)
        requestExclusionPathsLater();
    return changed;
}

ParagraphItemHostingController *ParagraphItemHosting::addHost(ParagraphItem &item, bool textHoldsPlaceholder,
                                                             ItemViewTabOrder &tabOrder)
{
    ParagraphTextEdit *view = text_.view();
    std::unique_ptr<ParagraphItemHostingController> host =
        item.kind() == ParagraphItemKind::fileReference ? std::make_unique<FileReferenceHostingController>(&item, &text_)
                                                        : std::make_unique<ParagraphItemHostingController>(&item, &text_);
    ParagraphItemViewContext context =
        ParagraphItemViewContext::forItem(item, *host, text_.owningDocument(), text_.isPrinting());
    host->setIdentifier(context.viewControllerIdentifier);
    QWidget *itemView = ParagraphItemViewFactory::makeView(context, view->viewport());
    host->setView(itemView);
    if (itemView) {
        tabOrder.placeAfterText(*itemView);
        itemView->parentWidget()->installEventFilter(this);
    }
    const QRectF frame = initialItemFrame(*host, textHoldsPlaceholder);
    host->setMinExclusionPathRect(frame);
    if (itemView)
        itemView->show();
    ParagraphItemHostingController *added = host.get();
    hosts_[item.kind()].push_back(std::move(host));
    hostsByItemId_.insert(item.id(), added);
    return added;
}

bool ParagraphItemHosting::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        for (ParagraphItemHostingController *host : hosts())
            if (host->view() && watched == host->view()->parentWidget())
                host->columnResized();
    return QObject::eventFilter(watched, event);
}

QRectF ParagraphItemHosting::initialItemFrame(ParagraphItemHostingController &host, bool textHoldsPlaceholder) const
{
    ParagraphItem *item = host.item();
    textHoldsPlaceholder = item && textHoldsPlaceholder;
    // The other frames only matter to an item placed below a new placeholder.
    std::vector<QRectF> frames;
    if (!textHoldsPlaceholder)
        for (const ParagraphItemHostingController *other : hosts())
            if (other != &host)
                frames.push_back(other->frame());
    auto *self = const_cast<ParagraphItemHosting *>(this);
    return ParagraphItemPlacement::initialFrame(
        host.viewState(), item, textHoldsPlaceholder,
        [&] { return self->insertItemPlaceholder(*item, placeholderTarget(*item)).value_or(QRectF()); },
        std::move(frames), ParagraphItemPlacement::frameWidthBelowLine(text_.owningDocument()));
}

QList<QRectF> ParagraphItemHosting::exclusionRects() const
{
    QList<QRectF> rects;
    for (const ParagraphItemHostingController *host : hosts())
        if (const ParagraphItem *item = host->item(); item && item->kind() != ParagraphItemKind::fileReference)
            rects.append(host->exclusionRect());
    return rects;
}

void ParagraphItemHosting::updateExclusionPaths()
{
    if (!text_.view())
        return;
    text_.document()->exclusionLayout()->setExclusionRects(exclusionRects());
    if (ParagraphViewState *state = paragraphViewStateOf(text_))
        state->requests().setUpdateExclusionPaths(false);
    text_.metrics().updateTextViewSize();
}

void ParagraphItemHosting::requestExclusionPathsLater()
{
    QPointer<ParagraphTextController> weakText(&text_);
    postToMain(this, [weakText] {
        if (ParagraphViewState *state = weakText ? paragraphViewStateOf(*weakText) : nullptr)
            state->requests().requestExclusionPathsUpdate();
    });
}

std::optional<QRectF> ParagraphItemHosting::insertItemPlaceholder(ParagraphItem &item, qint64 index)
{
    ParagraphTextDocument *document = text_.document();
    const int length = document->textLength();
    if (index > length)
        return QRectF();
    const int at = int(std::max<qint64>(0, index));
    const QTextCharFormat format = ParagraphItemPlacement::placeholderFormat(
        *document, at, item.id(), at > 0 ? text_.paragraphTextFont().family() : QString());
    text_.typing().editWithoutTypingStep([&](QTextCursor &cursor) {
        cursor.setPosition(at);
        cursor.insertText(QString(QChar(QChar::ObjectReplacementCharacter)), format);
    });
    item.setCharacterIndex(at);
    return document->exclusionLayout()->boundingRectForRange(at, at + 1);
}

void ParagraphItemHosting::removeItemPlaceholder(const QUuid &itemId)
{
    const QString wanted = itemId.toString(QUuid::WithoutBraces);
    for (const PlaceholderRun &run : placeholderRuns(*text_.document(), PlaceholderKey::paragraphItem)) {
        if (QUuid(run.value) != itemId && run.value != wanted)
            continue;
        text_.typing().editWithoutTypingStep([&](QTextCursor &cursor) {
            cursor.setPosition(run.location);
            cursor.setPosition(run.location + run.length, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        });
        return;
    }
}

std::set<QUuid> ParagraphItemHosting::placeholderItemIds() const
{
    std::set<QUuid> ids;
    for (const PlaceholderRun &run : placeholderRuns(*text_.document(), PlaceholderKey::paragraphItem))
        ids.insert(QUuid(run.value));
    return ids;
}

bool ParagraphItemHosting::containsItemPlaceholder(const QUuid &itemId) const
{
    for (const PlaceholderRun &run : placeholderRuns(*text_.document(), PlaceholderKey::paragraphItem))
        if (QUuid(run.value) == itemId)
            return true;
    return false;
}

std::vector<PlaceholderPosition> ParagraphItemHosting::paragraphItemAnchors(std::optional<TextRange> range) const
{
    std::vector<PlaceholderPosition> positions;
    for (const PlaceholderRun &run : placeholderRuns(*text_.document(), PlaceholderKey::paragraphItem, range))
        if (const QUuid id(run.value); !id.isNull())
            positions.push_back({id, run.location});
    return positions;
}

ParagraphItem *ParagraphItemHosting::paragraphItem(const QUuid &itemId) const
{
    ParagraphItemHostingController *host = hostFor(itemId);
    return host ? host->item() : nullptr;
}

void ParagraphItemHosting::syncItemCharacterIndices()
{
    const std::vector<PlaceholderPosition> anchors = paragraphItemAnchors();
    if (anchors.empty())
        return;
    // The holder's items, not only the hosted ones: an item whose view the next update pass builds has its
    // placeholder in the text already. Positions follow the text, which is never an undo step of its own
    // either: whatever brings a text back brings its positions back with it.
    const std::optional<TextHolder> holder = TextHolder::of(text_.holderObject());
    if (!holder)
        return;
    std::map<QUuid, ParagraphItem *> held;
    for (ParagraphItem *item : holder->paragraphItems())
        if (!item->isDeleted())
            held.emplace(item->id(), item);
    const UndoRegistrationDisabler bookkeeping(text_.undoManager());
    for (const PlaceholderPosition &anchor : anchors) {
        const auto item = held.find(anchor.id);
        if (item == held.end())
            continue;
        if (item->second->characterIndex() != anchor.location)
            item->second->setCharacterIndex(anchor.location);
        // The first placeholder of an item is its place.
        held.erase(item);
    }
}

void ParagraphItemHosting::repositionItemAnchor(ParagraphItem &item)
{
    // Everything the new place depends on is found before the placeholder is taken out.
    ParagraphItemHostingController *host = hostFor(item.id());
    if (!host || !text_.view())
        return;
    const QRectF exclusion = host->exclusionRect();
    removeItemPlaceholder(item.id());
    int index = text_.document()->exclusionLayout()->hitTest(exclusion.topLeft(), Qt::FuzzyHit);
    if (index < 0)
        index = text_.document()->textLength();
    if (index > 0)
        --index;
    insertItemPlaceholder(item, index);
}

bool ParagraphItemHosting::repositionRightAlignedItems()
{
    const ParagraphTextEdit *view = text_.view();
    if (!view)
        return false;
    const QRect bounds = view->viewport()->rect();
    const double right = bounds.x() + bounds.width();
    bool moved = false;
    for (ParagraphItemHostingController *host : hosts()) {
        const ParagraphItem *item = host->item();
        if (!item || !item->textFlow() || item->leftAligned())
            continue;
        if (const std::optional<QRectF> atEdge =
                ParagraphItemPlacement::frameAtRightEdge(host->frame(), right, ParagraphItemPlacement::placedFrameWidth(text_.owningDocument()))) {
            host->setMinExclusionPathRect(*atEdge);
            moved = true;
        }
    }
    if (moved)
        if (ParagraphViewState *state = paragraphViewStateOf(text_))
            state->requests().requestExclusionPathsUpdate();
    return moved;
}

void ParagraphItemHosting::restoreMissingPlaceholders()
{
    // In reaction to the undo or redo that took the placeholder: never a step, and the redo stack stays.
    const UndoFollowUpScope bookkeeping(text_.undoManager());
    // The text is walked once (deleting a character brings this pass): the placeholders put back here are
    // all it changes meanwhile.
    std::set<QUuid> placed = placeholderItemIds();
    for (ParagraphItemHostingController *host : hosts()) {
        ParagraphItem *item = host->item();
        if (!item || placed.contains(item->id()))
            continue;
        insertItemPlaceholder(*item, std::min<qint64>(item->characterIndex(), text_.document()->textLength()));
        placed.insert(item->id());
    }
}

void ParagraphItemHosting::scheduleAlignment()
{
    if (alignmentScheduled_)
        return;
    alignmentScheduled_ = true;
    postToMain(this, [this] {
        alignmentScheduled_ = false;
        alignHostsToAnchorLines();
    });
}

std::pair<QRectF, QRectF> ParagraphItemHosting::placeholderRects(int position) const
{
    return placeholderRects(position, hostFor(placeholderIdAt(position)));
}

std::pair<QRectF, QRectF> ParagraphItemHosting::placeholderRects(int position,
                                                                 const ParagraphItemHostingController *host) const
{
    std::optional<double> inlineHeight;
    if (host && host->item() && host->item()->kind() == ParagraphItemKind::fileReference)
        inlineHeight = host->exclusionRect().height();
    return ParagraphItemPlacement::placeholderRects(*text_.document(), position, inlineHeight);
}

QUuid ParagraphItemHosting::placeholderIdAt(int position) const
{
    const std::vector<PlaceholderPosition> found = paragraphItemAnchors(TextRange{position, 1});
    return found.empty() ? QUuid() : found.front().id;
}

void ParagraphItemHosting::alignHostsToAnchorLines()
{
    if (!text_.view() || hosts_.empty())
        return;
    // Items anchored in one line stand one below the other, in the order of their placeholders, instead of
    // all at the line's anchor height, covering each other.
    ParagraphItemPlacement::LineStack stack;
    for (const PlaceholderPosition &anchor : paragraphItemAnchors()) {
        ParagraphItemHostingController *host = hostFor(anchor.id);
        if (!host)
            continue;
        // Only a file reference, standing inside the line, needs its placeholder's x: the line is shaped
        // for it alone.
        if (host->item()->kind() == ParagraphItemKind::fileReference) {
            const auto [glyph, line] = placeholderRects(anchor.location, host);
            if (!line.isNull())
                host->alignToAnchorLine(glyph, line);
            continue;
        }
        const auto [glyph, line] = ParagraphItemPlacement::placeholderRectsBelowLine(*text_.document(), anchor.location);
        if (line.isNull())
            continue;
        host->alignExclusionTop(stack.exclusionTop(line, ParagraphItemPlacement::anchorTop(glyph, line)));
        stack.placed(line, host->exclusionRect().bottom());
    }
}

} // namespace qw

#include "moc_ParagraphItemHosting.cpp"
