#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>

#include <optional>

namespace qw {

class ContentViewState;
class ParagraphItem;
class ParagraphItemViewState;
class TypingBurst;

// The rules that the item views of figures, movies, PDF objects and file references share, without
// widgets: the first set-up of the item's view state, the scale the view is shown at, the help text at
// the small-size threshold, the write-back of the laid-out geometry, and pinching. A view owns one and
// forwards its layout and gestures to it; tests drive it directly.
//
// Shown sizes never go below minimumShownSize in either direction, so a stored size never becomes zero or
// negative and no later proportion divides by zero.
class ItemViewShell : public QObject
{
    Q_OBJECT

public:
    static constexpr double minimumShownSize = 8.0;

    ItemViewShell(ParagraphItem *item, ParagraphItemViewState *state, double smallWidthThreshold,
                  QString largeHelpText, QObject *parent = nullptr);

    ParagraphItem *item() const;
    ParagraphItemViewState *viewState() const { return state_; }
    double smallWidthThreshold() const { return smallWidthThreshold_; }

    // Once per view state: takes the window's scale, links the item, shows it at its stored size times
    // the scale and places it through the host when there is one. Later calls do nothing.
    void setUpViewState(const ContentViewState *window);
    double scaleFactor() const { return scaleFactor_; }
    // A new window scale shows the stored size at that scale; the same scale again changes nothing.
    void scaleFactorChanged(double scale);
    // Takes `window`'s scale after each of its changes, once the change is done (the window announces
    // before it changes). Nothing without a window.
    void followScaleFactor(ContentViewState *window);

    // The legend up to the threshold (a small item has no room to explain itself), else the usage hint.
    QString helpText() const;

    // The sizes a layout gave the item: the content's becomes the shown size, the legend's the legend
    // size, and the whole item's is placed through the host at the item's current origin. A hosted item
    // whose whole size changed, outside a drag, asks its text for new exclusion paths.
    void itemRectsChanged(std::optional<QSizeF> itemSize, std::optional<QSizeF> objectSize,
                          std::optional<QSizeF> legendSize);

    // Narrows the shown content to the room the host has for the view (a side column narrower than the
    // item), `besideContent` points of the view standing beside the content; the stored size stays.
    // True when the shown size changed by it.
    bool fitToRoom(double besideContent);

    // Pinching: each change scales the width by the growth since the last change and derives the height
    // from `heightToWidth`, the first from the width the item is shown at; the end resets the
    // magnification and asks for new exclusion paths. A pinch is one undo step named as a resize by
    // dragging is ("Resize Figure"...).
    void pinchChanged(double scale, double heightToWidth);
    void pinchEnded();
    // One notch of Ctrl+wheel: a whole pinch by `scale`. The notches that follow each other are one undo
    // step, as a pinch is, until the pointer leaves the view (wheelResizingEnded) or another step is made.
    void wheelResized(double scale, double heightToWidth);
    void wheelResizingEnded();
    double magnification() const { return magnification_; }

    // `size` with both sides at least minimumShownSize (and finite).
    static QSizeF boundedSize(QSizeF size);
    // Whether two shown sizes differ by less than half a point on both sides (layout rounding).
    static bool sameShownSize(QSizeF one, QSizeF other);

signals:
    void scaleFactorDidChange(double scale);
    // The item's document settings changed: the legend's font or the item's number may read otherwise.
    void documentSettingsChanged();

private:
    // Ends the pinch's magnification and asks for new exclusion paths; the undo step goes on.
    void resetPinch();

    ParagraphItem *item_;
    ParagraphItemViewState *state_;
    double smallWidthThreshold_;
    QString largeHelpText_;
    double scaleFactor_ = 1.0;
    double magnification_ = 1.0;
    bool pinching_ = false;
    TypingBurst *resizing_;
};

} // namespace qw
