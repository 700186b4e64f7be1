#pragma once

#include <QRectF>

#include <optional>

class QObject;

namespace qw {

class ContentViewState;
class ParagraphItemViewState;
class ParagraphViewState;

// What an item's view state needs of the controller that hosts the item's view inside a paragraph's text
// (the text system implements it). The state holds it weakly, through lifetime().
class ParagraphItemHost
{
public:
    virtual ~ParagraphItemHost() = default;

    // The object whose destruction ends the host; the state stops using the host then.
    virtual QObject *lifetime() = 0;
    // The smallest rectangle the text keeps free for the item: where the item is.
    virtual QRectF minExclusionPathRect() const = 0;
    // Places the hosted view at the proposed frame, clamped and aligned as the text allows; returns the
    // frame applied.
    virtual QRectF updateFrame(const QRectF &proposed) = 0;
    // The width of the text the item stands in, as that text is laid out (known before the text's view
    // has its size); 0 when not known.
    virtual double textWidth() const = 0;
    // How wide the item's view may be to end inside the text as the text is shown now (the editor's width
    // on screen, the laid-out width on paper), from where the view stands; none while that width is not
    // known. A view wider than this would be cut at the text's edge.
    virtual std::optional<double> roomForView() const = 0;
    // The window state of the document that holds the item; null without one.
    virtual ContentViewState *contentViewState() const = 0;
    // The view state of the paragraph or note text that hosts the item; null when the view is not inside
    // a paragraph's text.
    virtual ParagraphViewState *paragraphViewState() const = 0;
    virtual ParagraphItemViewState *viewState() const = 0;
    // Registers the state; a host also hands itself to the state (ParagraphItemViewState::setHost).
    virtual void setViewState(ParagraphItemViewState *state) = 0;
    // A drag of the item's view begins or ends. The moves of the item's placeholder through the text in
    // between are one change of the text, which undoing the drag takes back with the item. A host outside
    // a text has no placeholder to move.
    virtual void itemDragBegan() {}
    virtual void itemDragEnded() {}
};

} // namespace qw
