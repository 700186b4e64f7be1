#pragma once

#include "text/ParagraphItemHostingController.h"

namespace qw {

// The host of a file reference, which stands inline (the rules are FileReferencePlacement's): its
// placeholder takes the room of the exclusion rectangle in the line, and after each layout the view moves
// onto that room and the paragraph is asked for new exclusion paths, which measures its height again. A
// proposed frame, dragged or not, only stays on screen. A change of the view's size lays the
// placeholder's line out again (one event later), so the room follows the view.
class FileReferenceHostingController : public ParagraphItemHostingController
{
    Q_OBJECT

public:
    using ParagraphItemHostingController::ParagraphItemHostingController;

    QRectF exclusionRect() const override;
    QRectF updateFrame(const QRectF &proposed) override;
    // `glyphRect` is the placeholder's room in the line; the line rectangle is not used. Nothing without a
    // view state or while the view is dragged (it then follows the pointer, not the text).
    void alignToAnchorLine(const QRectF &glyphRect, const QRectF &lineRect) override;

private:
    void relayOutPlaceholderLater();
};

} // namespace qw
