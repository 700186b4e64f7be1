/*
 * Keeps a file reference's view and its placeholder in the text in step, in both directions.
 * updateFrame() takes a new frame and, when the size differs, has the text measure the placeholder
 * again; alignToAnchorLine() takes the place the text gave and moves the view there.
 */
#include "text/FileReferenceHostingController.h"

#include "platform/MainQueue.h"
#include "text/FileReferencePlacement.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "window/ParagraphItemViewState.h"
#include "window/ParagraphViewState.h"

namespace qw {

QRectF FileReferenceHostingController::exclusionRect() const
{
    // A frame at (30, 40) of 100 by 50 gives room at (20, 40) of 120 by 53.
    return FileReferencePlacement::exclusionRect(minExclusionPathRect());
}

QRectF FileReferenceHostingController::updateFrame(const QRectF &proposed)
{
    const QRectF placed = FileReferencePlacement::clampedFrame(proposed, screenRight());
    // Compared before the new frame is stored, or the sizes would always match. Clamping only
    // moves the frame, so a plain drag causes no new layout.
    const bool resized = placed.size() != minExclusionPathRect().size();
    setMinExclusionPathRect(placed);
    if (resized)
        relayOutPlaceholderLater();
    return placed;
}

void FileReferenceHostingController::alignToAnchorLine(const QRectF &glyphRect, const QRectF &)
{
    const ParagraphItemViewState *state = viewState();
    if (!state || state->isBeingMoved())
        return;
    // No frame comes back once both places agree to the whole point, which ends the cycle of
    // moving, requesting paths and aligning again.
    const std::optional<QRectF> onAnchor = FileReferencePlacement::frameOnAnchor(minExclusionPathRect(), glyphRect);
    if (!onAnchor)
        return;
    setMinExclusionPathRect(*onAnchor);
    if (ParagraphViewState *text = paragraphViewState())
        text->requests().requestExclusionPathsUpdate();
}

void FileReferenceHostingController::relayOutPlaceholderLater()
{
    // Text and item are looked up when the posted call runs, since either may have gone by then.
    postToMain(this, [this] {
        ParagraphTextController *text = textController();
        const std::optional<QUuid> id = itemId();
        if (!text || !id)
            return;
        for (const PlaceholderPosition &placeholder : text->itemHosting().paragraphItemAnchors())
            if (placeholder.id == *id)
                text->document()->markContentsDirty(placeholder.location, 1);
    });
}

} // namespace qw

#include "moc_FileReferenceHostingController.cpp"
