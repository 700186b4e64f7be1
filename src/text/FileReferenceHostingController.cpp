#include "text/FileReferenceHostingController.h"

#include "platform/MainQueue.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "window/ParagraphItemViewState.h"

#include <cmath>

namespace qw {

QRectF FileReferenceHostingController::exclusionRect() const
{
    const QRectF frame = minExclusionPathRect();
    return {std::max(0.0, frame.x() - sideRoom), std::max(0.0, frame.y()), frame.width() + 2 * sideRoom,
            frame.height() + roomBelow};
}

QRectF FileReferenceHostingController::updateFrame(const QRectF &proposed)
{
    QRectF placed = proposed;
    const ParagraphItemViewState *state = viewState();
    if (!state || !state->isBeingMoved()) {
        placed.moveLeft(std::max(0.0, placed.x()));
        placed.moveTop(std::max(0.0, placed.y()));
        const double right = screenRight();
        if (placed.x() + visibleRoom > right)
            placed.moveLeft(right - visibleRoom);
    }
    const bool resized = placed.size() != minExclusionPathRect().size();
    setMinExclusionPathRect(placed);
    if (resized)
        relayOutPlaceholderLater();
    return placed;
}

void FileReferenceHostingController::alignToAnchorLine(const QRectF &glyphRect, const QRectF &)
{
    const ParagraphItemViewState *state = viewState();
    if (state && state->isBeingMoved())
        return;
    const QRectF frame = minExclusionPathRect();
    const QRectF exclusion = exclusionRect();
    if (std::round(std::abs(exclusion.x() - glyphRect.x())) == 0 && std::round(std::abs(exclusion.y() - glyphRect.y())) == 0)
        return;
    setMinExclusionPathRect(QRectF(frame.x() + glyphRect.x() - exclusion.x(), frame.y() + glyphRect.y() - exclusion.y(),
                                   frame.width(), frame.height()));
}

void FileReferenceHostingController::relayOutPlaceholderLater()
{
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
