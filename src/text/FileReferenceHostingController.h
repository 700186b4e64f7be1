#pragma once

#include "text/ParagraphItemHostingController.h"

namespace qw {

// The host of a file reference, which stands inline: its placeholder takes the room of the exclusion
// rectangle (the view with 10 points free on either side and 3 below) in the line, and after each layout
// the view moves onto that room. A proposed frame only stays on screen (x and y at least 0, at least 20
// points left of the screen's right edge); while the view is dragged it is applied unchanged. A change of
// the view's size lays the placeholder's line out again (one event later).
class FileReferenceHostingController : public ParagraphItemHostingController
{
    Q_OBJECT

public:
    static constexpr double sideRoom = 10.0;
    static constexpr double roomBelow = 3.0;
    static constexpr double visibleRoom = 20.0;

    using ParagraphItemHostingController::ParagraphItemHostingController;

    QRectF exclusionRect() const override;
    QRectF updateFrame(const QRectF &proposed) override;
    // `glyphRect` is the placeholder's room in the line; the line rectangle is not used.
    void alignToAnchorLine(const QRectF &glyphRect, const QRectF &lineRect) override;

private:
    void relayOutPlaceholderLater();
};

} // namespace qw
