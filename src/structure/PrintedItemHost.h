#pragma once

#include "model/ParagraphItem.h"
#include "platform/store/ObjectContext.h"
#include "window/ParagraphItemHost.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>

class QWidget;

namespace qw {

class ContentViewState;

// Hosts the view of one item in a printed text: it owns the view, keeps its frame (in the text's
// coordinates) and places it as the window's editor would (ParagraphItemPlacement, or
// FileReferencePlacement for a file reference), with no text controller and no paragraph view state
// behind it; an item placed beyond the column's right edge stands at the edge (the text is printed from a
// copy of the document, so the frame it is printed at is the one it keeps). The text tells it its column; a frame the view proposes after the text was placed is
// reported through `frameChanged`, so the text places its items again.
class PrintedItemHost : public QObject, public ParagraphItemHost
{
    Q_OBJECT

public:
    // What the host reads of the text it stands in.
    struct Column
    {
        // The width the text is measured at (what an item view reads as textWidth()).
        double measuredWidth = 0.0;
        // The width the text is laid out at: its left and right edges for items the text flows beside.
        double laidOutWidth = 0.0;
        // The document's item frame width as placed items keep it, and as a new item stands below its
        // placeholder's line.
        double itemFrameWidth = 0.0;
        double frameWidthBelowLine = 0.0;
        ContentViewState *window = nullptr;
    };

    PrintedItemHost(ParagraphItem &item, const Column &column, std::function<void()> frameChanged);
    ~PrintedItemHost() override;

    // The item; null once it is gone.
    ParagraphItem *item() const;
    ParagraphItemKind kind() const { return kind_; }
    bool standsInline() const { return kind_ == ParagraphItemKind::fileReference; }
    bool textFlows() const;
    bool leftAligned() const;

    QWidget *view() const { return view_; }
    // Takes the view over (it is deleted with the host).
    void setView(QWidget *view);
    // Where the view stands in its parent: the text's top left there.
    void setViewOrigin(const QPoint &origin);

    QRectF frame() const { return frame_; }
    void setFrame(const QRectF &frame);
    QRectF exclusionRect() const;

    // ParagraphItemHost
    QObject *lifetime() override { return this; }
    QRectF minExclusionPathRect() const override { return frame_; }
    QRectF updateFrame(const QRectF &proposed) override;
    double textWidth() const override { return column_.measuredWidth; }
    std::optional<double> roomForView() const override;
    ContentViewState *contentViewState() const override;
    ParagraphViewState *paragraphViewState() const override { return nullptr; }
    ParagraphItemViewState *viewState() const override;
    void setViewState(ParagraphItemViewState *state) override;

private:
    void applyFrame();
    double screenRight() const;

    ParagraphItem *item_;
    ParagraphItemKind kind_;
    QPointer<ObjectContext> itemContext_;
    const Column &column_;
    std::function<void()> frameChanged_;
    QPointer<QWidget> view_;
    QPointer<ParagraphItemViewState> viewState_;
    QRectF frame_;
    QPoint viewOrigin_;
};

} // namespace qw
