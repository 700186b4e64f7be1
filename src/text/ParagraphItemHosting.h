#pragma once

#include "model/ParagraphItem.h"
#include "platform/text/TextRange.h"

#include <QMultiHash>
#include <QObject>
#include <QRectF>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QWidget;

namespace qw {

class ItemViewTabOrder;
class ParagraphItemHostingController;
class ParagraphTextController;

// One placeholder character found in the text: the UUID it carries and where it stands.
struct PlaceholderPosition
{
    QUuid id;
    int location = 0;
    friend bool operator==(const PlaceholderPosition &, const PlaceholderPosition &) = default;
};

// The paragraph items shown in one paragraph's or side note's text: one host per item (kept per kind, in
// the order they were built), their placeholders (one U+FFFC carrying the item's UUID under
// "ParagraphItem"), the rectangles the text flows around, and the items' characterIndex kept in step
// with their placeholders.
//
// The update pass compares the holder's items with the hosted ones by identity: views of items that left
// the text go (with their placeholders, so an undone paste leaves no orphan character), new items get a
// view through ParagraphItemViewFactory and, when the text has no placeholder for them yet, one at their
// characterIndex. Placeholders inserted or removed here are no typing: they reach the stored text without
// an undo step of their own (the item's own step covers them).
//
// After each layout the hosts are realigned under their placeholders' lines, one event later, so the
// layout is never re-entered; a realignment that moves a view asks for new exclusion rectangles.
class ParagraphItemHosting : public QObject
{
    Q_OBJECT

public:
    explicit ParagraphItemHosting(ParagraphTextController &text);
    ~ParagraphItemHosting() override;

    // The hosts of one kind, or of every kind (figures, tables, movies, PDF objects, file references).
    std::vector<ParagraphItemHostingController *> hosts(ParagraphItemKind kind) const;
    std::vector<ParagraphItemHostingController *> hosts() const;
    ParagraphItemHostingController *hostFor(const QUuid &itemId) const;

    // Brings the hosted views of every kind in line with the holder's items; true when a view was added or
    // removed (new exclusion rectangles are then requested one event later). What the paragraph view's update
    // pass runs when its subviews are to be rebuilt.
    bool updateAllItemViews();
    // Hands the layout the exclusion rectangles of every host but file references (whose room is made
    // inside the line).
    void updateExclusionPaths();
    QList<QRectF> exclusionRects() const;

    // Placeholders. Insertion copies the attributes of the character before (no other placeholder key, the
    // paragraph font's family), sets the item's characterIndex and answers the line rectangle of the new
    // character; an index past the end inserts nothing and answers the null rectangle; a negative index
    // counts as 0. Removal deletes the item's first placeholder.
    std::optional<QRectF> insertItemPlaceholder(ParagraphItem &item, qint64 index);
    void removeItemPlaceholder(const QUuid &itemId);
    bool containsItemPlaceholder(const QUuid &itemId) const;
    // The ids of every item placeholder in the text (a value that is no UUID as the null one).
    std::set<QUuid> placeholderItemIds() const;
    // The runs of "ParagraphItem" within the range (the whole text without one) whose value is a UUID, in
    // text order.
    std::vector<PlaceholderPosition> paragraphItemAnchors(std::optional<TextRange> range = std::nullopt) const;
    // A hosted item that is not deleted.
    ParagraphItem *paragraphItem(const QUuid &itemId) const;
    // Writes the position of each of the holder's items' placeholders into its characterIndex (the text's
    // write-back does, with every text it writes).
    void syncItemCharacterIndices();
    // Moves the item's placeholder to the character under its exclusion rectangle's top-left corner (one
    // before it). Nothing happens when the item has no host or the text no view.
    void repositionItemAnchor(ParagraphItem &item);
    // The first frame of a new host's view; `textHoldsPlaceholder` tells whether the text holds its item's
    // placeholder already (one is inserted otherwise).
    QRectF initialItemFrame(ParagraphItemHostingController &host, bool textHoldsPlaceholder) const;

    // Moves the views of right-aligned items that the text flows beside to the right edge of the text
    // (after the text view was resized); true when one moved (new exclusion rectangles are then requested).
    bool repositionRightAlignedItems();

    // Puts back, at the item's characterIndex (clamped into the text), the placeholder of every hosted item
    // whose placeholder the text lost by an undo or redo of typing that went back past its insertion.
    void restoreMissingPlaceholders();

    // Realigns every host under the line of its placeholder (the layout calls this through a queued
    // request after it laid the text out).
    void alignHostsToAnchorLines();

    // The room of the placeholder at the position in its line (standing on the baseline) and its line's
    // rectangle; both null when the position is not laid out.
    std::pair<QRectF, QRectF> placeholderRects(int position) const;

protected:
    // The text's column (the parent of the item views) changed its width: every view is shown inside it
    // again. One filter for all views: a filter each would see every event of the column, which each new
    // view brings several of.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QUuid placeholderIdAt(int position) const;
    // The first of hosts() whose item lives and has the id, found by looking at every host: for ids more than
    // one host holds, which only a damaged store gives.
    ParagraphItemHostingController *firstHostWithItem(const QUuid &itemId) const;
    std::pair<QRectF, QRectF> placeholderRects(int position, const ParagraphItemHostingController *host) const;
    // Drops the views of the kind's items that left the text, collecting their ids, and collects the kind's
    // items that have no view yet; true when a view went. A view that goes with the keyboard focus hands it
    // to the text first, and names its item in `focusedGoneItem`.
    bool removeGoneItemViews(ParagraphItemKind kind, std::vector<ParagraphItem *> &newItems,
                             std::vector<QUuid> &goneItems, std::optional<QUuid> &focusedGoneItem);
    static bool holdsKeyboardFocus(const QWidget *itemView);
    // Puts the text's caret where the item's placeholder stood before it was removed.
    void placeCaretWhereItemStood(const QUuid &itemId);
    void removeGonePlaceholders(const std::vector<QUuid> &goneItems);
    // Builds the views of new items in the order of the places they take in the text; true when any.
    bool addNewItemViews(std::vector<ParagraphItem *> newItems);
    // Where an item's placeholder goes: where it last stood when it was taken out, else its characterIndex.
    qint64 placeholderTarget(const ParagraphItem &item) const;
    ParagraphItemHostingController *addHost(ParagraphItem &item, bool textHoldsPlaceholder, ItemViewTabOrder &tabOrder);
    void requestExclusionPathsLater();
    void scheduleAlignment();

    ParagraphTextController &text_;
    std::map<ParagraphItemKind, std::vector<std::unique_ptr<ParagraphItemHostingController>>> hosts_;
    // The hosts by their items' ids, kept with hosts_: the text's layout asks for the host of each
    // placeholder it measures.
    QMultiHash<QUuid, ParagraphItemHostingController *> hostsByItemId_;
    bool alignmentScheduled_ = false;
    // Where the placeholders of items that left the text stood, by item.
    std::map<QUuid, int> removedPlaceholders_;
};

} // namespace qw
