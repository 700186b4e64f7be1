#pragma once

#include "app/QuirewrightDocument.h"
#include "model/ParagraphItem.h"
#include "window/ParagraphItemHost.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace qw {

// The state of one paragraph item (figure, data table, movie, PDF or file reference) whose view is hosted
// in a paragraph's or side note's text: the size it is shown at, its legend's size, whether it is being
// dragged, its text flow and alignment. It writes the frame's origin, the unscaled size, the text flow and
// the alignment back to the item, and asks the hosting text for new exclusion paths when the text must
// flow differently. It holds its host weakly; the host registers itself through setHost().
//
// The item that has the keyboard focus is known process-wide (focusedParagraphItemViewState), weakly: it
// reads null once that state is gone or its document closed.
class ParagraphItemViewState : public QObject
{
    Q_OBJECT

public:
    static constexpr QRectF unhostedFrame{100, 100, 150, 150};

    explicit ParagraphItemViewState(QObject *parent = nullptr);
    ~ParagraphItemViewState() override;

    bool isInitialized = false;
    QSizeF legendSize{100, 16};

    // The item; null when unset or deleted. Virtual for the data-table state.
    virtual ParagraphItem *paragraphItem() const;
    void setParagraphItem(ParagraphItem *item) { item_ = item; }

    ParagraphItemHost *host() const;
    // Stores the host weakly and registers this state with it (once).
    void setHost(ParagraphItemHost *host);
    // The hosting text's paragraph view state; null when the view is not inside a paragraph's text.
    ParagraphViewState *paragraphViewState() const;

    // Where the item is: the host's exclusion rectangle, or unhostedFrame without a host. Writing places
    // the view through the host, writes the applied origin to the item, and marks the exclusion paths
    // stale (also without a host).
    QRectF itemFrame() const;
    void setItemFrame(const QRectF &frame);

    // The size the item is shown at, at the window's scale. Writing announces the change and stores the
    // size divided by the scale into the item (once hosted).
    QSizeF objectSize() const { return objectSize_; }
    void setObjectSize(const QSizeF &size);
    void storeItemSize();

    // The widest the item's content may be shown, so that its view ends inside the text (a narrow side
    // column); none: as wide as objectSize. View state only: the item keeps its stored size.
    std::optional<double> shownWidthLimit() const { return shownWidthLimit_; }
    void setShownWidthLimit(std::optional<double> width) { shownWidthLimit_ = width; }
    // The size the content is shown at: objectSize, narrowed to the limit at its proportions. Virtual for
    // the data table, whose grid keeps its height and scrolls instead.
    virtual QSizeF shownSize() const;

    bool isBeingMoved() const { return isBeingMoved_; }
    // The end of a drag (true to false) has the host apply the frame again.
    void setBeingMoved(bool moving);
    bool textFlow() const { return textFlow_; }
    // Written to the item; a change asks the hosting text for new exclusion paths.
    void setTextFlow(bool flows);
    bool leftAligned() const { return leftAligned_; }
    void setLeftAligned(bool left);
    // Takes the item's text flow and alignment over, through the rules above.
    void loadItemProperties();
    // Shows the item where the store has it (its origin, size, alignment and text flow), after an undo or
    // redo put it there: the view is placed through the host and the text asked for new exclusion paths.
    void showStoredPlacement();
    // The state of the item's view hosted in a text now; null when the item is not shown.
    static ParagraphItemViewState *shownStateOf(const ParagraphItem *item);

    bool exclusionPathsRequireUpdate() const { return exclusionPathsRequireUpdate_; }
    // Asks the hosting text for new exclusion paths; the frame is then up to date.
    void requestExclusionPathUpdate();

    // The focus of item views: a view reports whether it has the keyboard focus; a state that gains it
    // becomes the focused one, and losing it clears it only when that state is the focused one. Either
    // change makes the application state announce itself (the menus follow the focused item).
    void reportFocus(bool isFocused);
    static ParagraphItemViewState *focusedParagraphItemViewState();

signals:
    void objectDidChange();

private:
    QPointer<QuirewrightDocument> hostDocument() const;

    ParagraphItem *item_ = nullptr;
    ParagraphItemHost *host_ = nullptr;
    QPointer<QObject> hostLifetime_;
    QSizeF objectSize_{100, 60};
    std::optional<double> shownWidthLimit_;
    bool isBeingMoved_ = false;
    bool textFlow_ = false;
    bool leftAligned_ = true;
    bool exclusionPathsRequireUpdate_ = false;
};

} // namespace qw
