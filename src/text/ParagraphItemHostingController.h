#pragma once

#include "model/ParagraphItem.h"
#include "platform/store/ObjectContext.h"
#include "window/ParagraphItemHost.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

namespace qw {

class ParagraphItemViewState;
class ParagraphTextController;

// Hosts the view of one paragraph item over the text of its paragraph or side note: it owns the view (a
// child of the text editor's viewport), keeps its frame (minExclusionPathRect, in the editor's viewport
// coordinates, y downwards), places it as the text allows (updateFrame), answers the rectangle the text
// keeps free (exclusionRect) and moves the view under the line of the item's placeholder after each layout
// (alignToAnchorLine). The item view's state and the host refer to each other weakly.
//
// The view is shown inside the text's column (the viewport's width, ParagraphItemPlacement::frameInColumn):
// a frame placed beyond its right edge, stored by an earlier version or in a wider window, is shown at
// the edge, and back where it was placed once the column is wide enough again. Only a drag stores a frame
// kept inside the column: a column measured before the text has its width must never move a stored item.
class ParagraphItemHostingController : public QObject, public ParagraphItemHost
{
    Q_OBJECT

public:
    ParagraphItemHostingController(ParagraphItem *item, ParagraphTextController *text, QObject *parent = nullptr);
    ~ParagraphItemHostingController() override;

    // The item; null once deleted.
    ParagraphItem *item() const;
    // The identity of the item, kept after its deletion.
    std::optional<QUuid> itemId() const { return itemId_; }
    ParagraphTextController *textController() const { return text_; }
    QString identifier() const { return identifier_; }
    void setIdentifier(const QString &identifier) { identifier_ = identifier; }

    // The hosted view (owned: deleted with the host).
    QWidget *view() const { return view_; }
    void setView(QWidget *view);
    // The text's column (the view's parent) changed its width: the view is shown inside it again. The
    // hosting of the text tells every host, through one event filter of its own.
    void columnResized() { applyFrame(); }

    // Where the view is shown: minExclusionPathRect kept inside the text's column.
    QRectF frame() const;
    // Storing applies the rectangle, kept inside the column, as the view's geometry.
    void setMinExclusionPathRect(const QRectF &rect);

    // The rectangle the text must keep free: the frame widened by the document's item frame width, or a
    // band over the whole width when the text does not flow beside the item.
    virtual QRectF exclusionRect() const;
    // Moves the view so that its exclusion rectangle's top lies 1.2 line heights below the placeholder's
    // glyph; changes of 2 points or less are ignored. Nothing while the item is dragged or without a state.
    virtual void alignToAnchorLine(const QRectF &glyphRect, const QRectF &lineRect);
    // The same move for a given top (the exclusion rectangle's), under the same conditions.
    void alignExclusionTop(double top);
    // Moves the item's placeholder to the text position under the exclusion rectangle's top-left corner
    // (after a move or resize of the view ended).
    void repositionAnchor();
    // What an item view's drag runs to have the placeholder follow the view (ItemDrag::repositionItemAnchor):
    // repositionAnchor of the host while it lasts; nothing for a host that is not in a text.
    static std::function<void()> anchorFollower(ParagraphItemHost *host);
    void itemDragBegan() override;
    void itemDragEnded() override;

    // ParagraphItemHost
    QObject *lifetime() override { return this; }
    QRectF minExclusionPathRect() const override { return minExclusionPathRect_; }
    QRectF updateFrame(const QRectF &proposed) override;
    double textWidth() const override;
    std::optional<double> roomForView() const override;
    ContentViewState *contentViewState() const override;
    ParagraphViewState *paragraphViewState() const override;
    ParagraphItemViewState *viewState() const override;
    void setViewState(ParagraphItemViewState *state) override;

protected:
    double itemFrameWidth() const;
    void applyFrame();
    double screenRight() const;
    // The width of the text's column: its editor's viewport's; 0 without a view.
    double columnWidth() const;

private:
    // The item's objects live as long as their context: once the context is gone (the document closed
    // while its views still lay out text), the item is gone too and must not be read.
    ParagraphItem *item_;
    QPointer<ObjectContext> itemContext_;
    QPointer<ParagraphTextController> text_;
    QPointer<QWidget> view_;
    QPointer<ParagraphItemViewState> viewState_;
    QRectF minExclusionPathRect_;
    QString identifier_;
    std::optional<QUuid> itemId_;
};

} // namespace qw
