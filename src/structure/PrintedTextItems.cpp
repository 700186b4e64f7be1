/*
 * Places the views of a text's items over the printed text and lays the text out around them. The
 * constructor creates a host and view for each item in text order, adding missing placeholders to
 * the printed document, then sorts the hosts by kind. place() alternates between handing the
 * items' rectangles to the text layout and moving items to where their placeholders' lines ended
 * up. Each can upset the other, so it repeats until nothing moves or the pass limit is reached.
 * Frames proposed after the first placement are reported through framesChanged.
 */
#include "structure/PrintedTextItems.h"

#include "items/TextHolder.h"
#include "text/ExclusionTextLayout.h"
#include "text/FileReferencePlacement.h"
#include "text/ParagraphItemPlacement.h"
#include "text/ParagraphItemViewFactory.h"
#include "text/ParagraphTextDocument.h"
#include "text/PlaceholderRuns.h"
#include "text/TextScaling.h"
#include "window/ParagraphItemViewState.h"

#include <QTextCursor>
#include <QWidget>

#include <algorithm>

namespace qw {

namespace {

// The rank is the kind's position in kindOrder. A kind not listed there gets the list's size and
// so sorts last.
int kindRank(ParagraphItemKind kind)
{
    const auto &order = ParagraphItemPlacement::kindOrder;
    return int(std::find(order.begin(), order.end(), kind) - order.begin());
}

// More passes than any text takes to settle; a placement that still moves then is left as it is.
constexpr int maximumPlacementPasses = 12;

} // namespace

bool PrintedTextItems::holdsItems(ModelObject *holder)
{
    const std::optional<TextHolder> text = TextHolder::of(holder);
    return text && !text->paragraphItems().isEmpty();
}

PrintedTextItems::PrintedTextItems(Setup setup) : setup_(std::move(setup))
{
    // By the places the items take in the text, as the editor builds its hosts.
    std::vector<ParagraphItem *> items;
    // The items are collected kind by kind and the sort is stable, so items with the same
    // characterIndex stay in kindOrder. A holder without text gives no hosts.
    if (const std::optional<TextHolder> holder = TextHolder::of(setup_.holder))
        for (ParagraphItemKind kind : ParagraphItemPlacement::kindOrder)
            for (ParagraphItem *item : holder->items(kind))
                if (!item->isDeleted())
                    items.push_back(item);
    std::stable_sort(items.begin(), items.end(), [](const ParagraphItem *a, const ParagraphItem *b) {
        return a->characterIndex() < b->characterIndex();
    });
    for (ParagraphItem *item : items)
        addHost(*item);
    // Sorting by kind has to wait until all hosts exist: addHost() may insert a placeholder and
    // looks at the frames of the hosts before it, so the hosts must be built in text order. Within
    // a kind that text order is kept.
    std::stable_sort(hosts_.begin(), hosts_.end(), [](const auto &a, const auto &b) {
        return kindRank(a->kind()) < kindRank(b->kind());
    });
}

PrintedTextItems::~PrintedTextItems() = default;

void PrintedTextItems::addHost(ParagraphItem &item)
{
    // The callback leads to frameProposed(), which stays silent until place() has run once, so
    // frames proposed while the hosts are being built start no placement.
    auto host = std::make_unique<PrintedItemHost>(item, setup_.column, [this] { frameProposed(); });
    ParagraphItemViewContext context = ParagraphItemViewContext::forItem(item, *host, item.owningDocument(), true);
    QWidget *view = ParagraphItemViewFactory::makeView(context, setup_.viewParent);
    host->setView(view);
    host->setFrame(initialFrame(*host));
    if (view)
        view->show();
    // The host joins hosts_ only after its first frame is set, so initialFrame() sees the frames
    // of the earlier items and not the new item's own.
    hosts_.push_back(std::move(host));
}

QRectF PrintedTextItems::initialFrame(PrintedItemHost &host)
{
    ParagraphItem *item = host.item();
    std::vector<QRectF> frames;
    for (const auto &other : hosts_)
        frames.push_back(other->frame());
    // The insertion is passed as a callback, so the document changes only if the placement rule
    // calls for it. The item is tested before its id is read, as a host can be without one.
    return ParagraphItemPlacement::initialFrame(
        host.viewState(), item, item && containsPlaceholder(item->id()),
        [&] { return insertPlaceholder(*item, item->characterIndex()); }, std::move(frames),
        setup_.column.frameWidthBelowLine);
}

bool PrintedTextItems::containsPlaceholder(const QUuid &itemId) const
{
    for (const PlaceholderRun &run : placeholderRuns(*setup_.document, PlaceholderKey::paragraphItem))
        if (QUuid(run.value) == itemId)
            return true;
    return false;
}

QRectF PrintedTextItems::insertPlaceholder(const ParagraphItem &item, qint64 index)
{
    ParagraphTextDocument &document = *setup_.document;
    // With a text of 10 characters, index 10 appends the placeholder, 11 inserts nothing and gives
    // a null rectangle, and -3 is taken as 0.
    if (index > document.textLength())
        return {};
    const int at = int(std::max<qint64>(0, index));
    QTextCursor cursor(&document);
    cursor.setPosition(at);
    // The paragraph's font family is passed on only when there is text before the placeholder; at
    // position 0 the family is empty.
    cursor.insertText(QString(QChar(QChar::ObjectReplacementCharacter)),
                      ParagraphItemPlacement::placeholderFormat(document, at, item.id(),
                                                                at > 0 ? setup_.paragraphFontFamily : QString()));
    // Measured after the insertion, over the one character just added.
    return document.exclusionLayout()->boundingRectForRange(at, at + 1);
}

PrintedItemHost *PrintedTextItems::hostFor(const QUuid &itemId) const
{
    for (const auto &host : hosts_)
        if (const ParagraphItem *item = host->item(); item && item->id() == itemId)
            return host.get();
    return nullptr;
}

// Empty both for an unknown id and for an item that doesn't stand in the line, so the caller can't
// tell the two apart.
std::optional<QSizeF> PrintedTextItems::inlineRoom(const QUuid &itemId) const
{
    const PrintedItemHost *host = hostFor(itemId);
    return host && host->standsInline() ? std::optional<QSizeF>(host->exclusionRect().size()) : std::nullopt;
}

// May be called again whenever frames change: it starts from the hosts' current frames, not from
// their first ones. Marking a single character dirty is enough to have an inline placeholder
// measured again.
void PrintedTextItems::place()
{
    // The rooms of the items inside the lines are measured from their frames as they are now.
    for (const PlaceholderRun &run : placeholderRuns(*setup_.document, PlaceholderKey::paragraphItem))
        if (const PrintedItemHost *host = hostFor(QUuid(run.value)); host && host->standsInline())
            setup_.document->markContentsDirty(run.location, 1);
    // The exclusions go first because the two moves read line positions that depend on them. Both
    // moves run in every pass, and their answers are kept apart so that a move by the first
    // doesn't skip the second. A pass without a move leaves the text laid out around the final
    // frames.
    for (int pass = 0; pass < maximumPlacementPasses; ++pass) {
        applyExclusions();
        const bool aligned = alignToAnchorLines();
        const bool movedRight = moveRightAlignedItems();
        if (!aligned && !movedRight)
            break;
    }
    // From now on a proposed frame reaches framesChanged. The flag is never reset, so this also
    // holds during later placements.
    placed_ = true;
}

void PrintedTextItems::applyExclusions()
{
    QList<QRectF> rects;
    // Items inside a line take up room there through their placeholder, so they must not push the
    // text away as well.
    for (const auto &host : hosts_)
        if (host->item() && !host->standsInline())
            rects.append(host->exclusionRect());
    ExclusionTextLayout &layout = *setup_.document->exclusionLayout();
    // The layout gets the rectangles only when they differ from those it has, so a settled pass
    // doesn't set them again.
    if (layout.exclusionRects() != rects)
        layout.setExclusionRects(rects);
}

// Walks the placeholders rather than the hosts, so an item without a placeholder in the document
// keeps its frame here. Inline items are set on their glyph; the others get the top that the line
// stack answers for their line.
bool PrintedTextItems::alignToAnchorLines()
{
    bool moved = false;
    ParagraphItemPlacement::LineStack stack;
    for (const PlaceholderRun &run : placeholderRuns(*setup_.document, PlaceholderKey::paragraphItem)) {
        PrintedItemHost *host = hostFor(QUuid(run.value));
        if (!host || !host->viewState())
            continue;
        const std::optional<double> inlineHeight =
            host->standsInline() ? std::optional<double>(host->exclusionRect().height()) : std::nullopt;
        const auto [glyph, line] = ParagraphItemPlacement::placeholderRects(*setup_.document, run.location, inlineHeight);
        // Without a line rectangle there is nothing to align to, so the item stays put.
        if (line.isNull())
            continue;
        const std::optional<QRectF> aligned = host->standsInline()
            ? FileReferencePlacement::frameOnAnchor(host->frame(), glyph)
            : ParagraphItemPlacement::frameWithExclusionTop(
                  host->frame(), host->exclusionRect(),
                  stack.exclusionTop(line, ParagraphItemPlacement::anchorTop(glyph, line)));
        if (aligned) {
            host->setFrame(*aligned);
            moved = true;
        }
        // The bottom is read after setFrame(), so the stack records where the item now ends and
        // can take it into account for the next item on the same line.
        if (!host->standsInline())
            stack.placed(line, host->exclusionRect().bottom());
    }
    return moved;
}

// Touches only items with text flow that aren't left aligned. An empty answer from
// frameAtRightEdge() counts as no move, which lets the loop in place() end.
bool PrintedTextItems::moveRightAlignedItems()
{
    bool moved = false;
    for (const auto &host : hosts_) {
        const ParagraphItem *item = host->item();
        if (!item || !item->textFlow() || item->leftAligned())
            continue;
        if (const std::optional<QRectF> atEdge = ParagraphItemPlacement::frameAtRightEdge(
                host->frame(), setup_.column.laidOutWidth, setup_.column.itemFrameWidth)) {
            host->setFrame(*atEdge);
            moved = true;
        }
    }
    return moved;
}

QList<QRectF> PrintedTextItems::frames() const
{
    QList<QRectF> frames;
    for (const auto &host : hosts_)
        frames.append(host->frame());
    return frames;
}

QList<QWidget *> PrintedTextItems::views() const
{
    QList<QWidget *> views;
    for (const auto &host : hosts_)
        if (QWidget *view = host->view())
            views.append(view);
    return views;
}

void PrintedTextItems::setViewOrigin(const QPoint &origin)
{
    for (const auto &host : hosts_)
        host->setViewOrigin(origin);
}

void PrintedTextItems::frameProposed()
{
    if (placed_ && setup_.framesChanged)
        setup_.framesChanged();
}

} // namespace qw
