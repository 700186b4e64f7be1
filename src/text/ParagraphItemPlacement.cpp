/*
 * Works out, in the text's coordinates, where an item's frame goes and which rectangle the text
 * leaves free around it. A placeholder's position leads to its laid-out line, and from there to
 * the placeholder's room and the line's rectangle; the anchor height taken from those becomes an
 * exclusion top, and the frame is moved to match. Apart from LineStack, which remembers the last
 * line reported to it, nothing here keeps state between calls.
 */
#include "text/ParagraphItemPlacement.h"

#include "model/OwningDocument.h"
#include "model/ParagraphItem.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/text/AttributedString.h"
#include "text/ExclusionTextLayout.h"
#include "text/ParagraphTextDocument.h"
#include "text/PlaceholderRuns.h"
#include "text/TextScaling.h"
#include "window/ParagraphItemViewState.h"

#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

// Where a new item's view starts: where its state placed it, else its stored frame.
QRectF startFrame(const ParagraphItemViewState *state, const ParagraphItem &item)
{
    // The unhosted frame marks a state that has no place yet, so like a null frame it gives way to
    // the item's stored origin and size.
    if (state && !state->itemFrame().isNull() && state->itemFrame() != ParagraphItemViewState::unhostedFrame)
        return state->itemFrame();
    return {item.origin(), item.size()};
}

// The laid-out line of the character at the position, with its block's layout origin and the position in
// the block; an invalid line when the position is not laid out.
struct PlaceholderLine
{
    QTextLine line;
    QPointF origin;
    int inBlock = 0;
};

PlaceholderLine placeholderLine(const ParagraphTextDocument &document, int position)
{
    // The layout has to reach the position first, as the line is read straight from the block's
    // layout.
    document.exclusionLayout()->ensureLaidOutAt(position);
    const QTextBlock block = document.findBlock(position);
    const QTextLayout *layout = block.isValid() ? block.layout() : nullptr;
    const int inBlock = position - block.position();
    if (!layout)
        return {};
    return {layout->lineForTextPosition(inBlock), layout->position(), inBlock};
}

// The room of a placeholder `width` wide from `left` (in the text's coordinates) in its line, standing on
// the baseline and rising by `inlineHeight` (the line's ascent when none), and the line's rectangle.
std::pair<QRectF, QRectF> roomAndLine(const PlaceholderLine &found, double left, double width,
                                      std::optional<double> inlineHeight)
{
    const QTextLine &line = found.line;
    // The rectangle starts flat on the baseline, then setTop lifts its upper edge and leaves the
    // bottom in place. With the baseline at 112 and an inline height of 30 it spans 82 to 112.
    QRectF glyph(left, found.origin.y() + line.y() + line.ascent(), width, 0.0);
    glyph.setTop(glyph.bottom() - inlineHeight.value_or(std::min(line.ascent(), line.height())));
    return {glyph, QRectF(found.origin.x() + line.x(), found.origin.y() + line.y(), line.width(), line.height())};
}

} // namespace

double ParagraphItemPlacement::frameWidthBelowLine(const OwningDocument *document)
{
    return document && document->documentDefaults() ? document->documentDefaults()->paragraphItemFrameWidth()
                                                    : defaultItemFrameWidth;
}

double ParagraphItemPlacement::placedFrameWidth(const OwningDocument *document)
{
    return document && document->documentDefaults() ? document->documentDefaults()->paragraphItemFrameWidth() : 0.0;
}

QRectF ParagraphItemPlacement::initialFrame(const ParagraphItemViewState *state, const ParagraphItem *item,
                                            bool textHoldsPlaceholder, const std::function<QRectF()> &insertPlaceholder,
                                            std::vector<QRectF> otherFrames, double paragraphItemFrameWidth)
{
    if (!item)
        return fallbackFrame;
    const QRectF start = startFrame(state, *item);
    if (textHoldsPlaceholder)
        return start;
    // Sorted by bottom edge, the frames need one walk: a step puts `bottom` 10 below a frame that
    // ended at most 10 above it, so it never moves up and skipped frames stay too high.
    std::stable_sort(otherFrames.begin(), otherFrames.end(),
                     [](const QRectF &a, const QRectF &b) { return a.bottom() < b.bottom(); });
    // This runs before the width test further down, so a placeholder is asked for even when the
    // item ends up with the fallback frame.
    const QRectF line = insertPlaceholder();
    double y = line.y() + line.height() + 2 * paragraphItemFrameWidth;
    const double height = start.height();
    double left = start.x();
    double bottom = y + height;
    // A frame 100 high at x 50 and y 200 ends at 300. An item at x 50 ending at 305 moves it to x
    // 60 and y 215, bottom 315; one at x 62 ending at 320 then moves it to x 72 and y 230.
    for (const QRectF &other : otherFrames) {
        if (other.bottom() < bottom - cascadeStep)
            continue;
        if (other.bottom() > bottom + cascadeStep)
            break;
        if (other.x() < left - cascadeStep || other.x() > left + cascadeStep)
            continue;
        left = other.x() + cascadeStep;
        bottom = other.bottom() + cascadeStep;
        y = bottom - height;
    }
    if (start.width() < 10)
        return fallbackFrame;
    return {left, y, start.width(), height};
}

QRectF ParagraphItemPlacement::exclusionRect(const QRectF &frame, double itemFrameWidth, bool textFlow)
{
    // A frame at (100, 50) of 200 by 150 with text beside it gives (90, 40) and 220 by 170 for an
    // item frame width of 10, but (90, 50) and 220 by 160 for a width of 0: no least margin
    // applies above.
    const double top = std::max(0.0, frame.y() - std::max(itemFrameWidth, 0.0));
    const double height = frame.height() + std::max(minimumBandMargin, 2 * itemFrameWidth);
    if (textFlow) {
        return {std::max(0.0, frame.x() - std::max(itemFrameWidth, minimumSideMargin)), top,
                frame.width() + std::max(2 * minimumSideMargin, 2 * itemFrameWidth), height};
    }
    return {0.0, top, bandWidth, height};
}

QRectF ParagraphItemPlacement::placedFrame(const QRectF &proposed, const std::optional<QRectF> &flowBounds,
                                           bool leftAligned, double itemFrameWidth)
{
    // The column width of 0 leaves the right side open. In a flow area from 0 to 500, a frame 200
    // wide with an item frame width of 10 goes to x 20 or x 280.
    QRectF placed = frameInColumn(proposed, 0.0);
    if (flowBounds) {
        const double margin = 2 * itemFrameWidth;
        if (leftAligned)
            placed.moveLeft(flowBounds->left() + margin);
        else
            placed.moveLeft(std::max(0.0, flowBounds->right() - placed.width() - margin));
    }
    return placed;
}

QRectF ParagraphItemPlacement::frameInColumn(const QRectF &frame, double columnWidth)
{
    QRectF inside = frame;
    // The right edge is applied first so that the left edge wins: in a column of 300, a frame 400
    // wide goes to x -100 and then to 0, while one 100 wide at x 250 goes to 200.
    if (columnWidth > 0 && inside.right() > columnWidth)
        inside.moveLeft(columnWidth - inside.width());
    inside.moveLeft(std::max(0.0, inside.x()));
    inside.moveTop(std::max(0.0, inside.y()));
    return inside;
}

double ParagraphItemPlacement::roomInText(double textWidth, const QRectF &frame, bool textFlow, double itemFrameWidth)
{
    const double left = textFlow ? 2 * itemFrameWidth : std::max(0.0, frame.x());
    return std::max(0.0, textWidth - left);
}

std::optional<QRectF> ParagraphItemPlacement::frameWithExclusionTop(const QRectF &frame, const QRectF &exclusion,
                                                                    double top)
{
    if (std::abs(top - exclusion.y()) <= realignmentThreshold)
        return std::nullopt;
    QRectF moved = frame;
    // The offset comes from the two rectangles, not from the item frame width, so it also fits an
    // exclusion whose top was cut off at 0. A frame at 50 with its exclusion at 40 goes to 110 for
    // a top of 100.
    moved.moveTop(top + (frame.y() - exclusion.y()));
    return moved;
}

std::optional<QRectF> ParagraphItemPlacement::frameAtRightEdge(const QRectF &frame, double right,
                                                               double itemFrameWidth)
{
    if (std::abs(right - frame.x() - frame.width()) <= rightEdgeTolerance)
        return std::nullopt;
    const double margin = 2 * itemFrameWidth;
    return QRectF(std::max(0.0, right - frame.width() - margin), frame.y(), frame.width(), frame.height());
}

double ParagraphItemPlacement::screenRight(const QScreen *screen)
{
    return screen ? screen->geometry().x() + screen->geometry().width() : screenFallbackRight;
}

QTextCharFormat ParagraphItemPlacement::placeholderFormat(const QTextDocument &document, int position,
                                                          const QUuid &itemId, const QString &family)
{
    const QString value = itemId.toString(QUuid::WithoutBraces).toUpper();
    if (position <= 0) {
        // At the start the placeholder carries only its key.
        TextAttributes only;
        only.set(QLatin1String(PlaceholderKey::paragraphItem), value);
        return AttributedString::charFormatFor(only);
    }
    QTextCursor previous(const_cast<QTextDocument *>(&document));
    previous.setPosition(position);
    // The namespace is spelled out because this member's own name hides the free function.
    return qw::placeholderFormat(previous.charFormat(), PlaceholderKey::paragraphItem, value, family);
}

std::pair<QRectF, QRectF> ParagraphItemPlacement::placeholderRects(const ParagraphTextDocument &document, int position,
                                                                   std::optional<double> inlineHeight)
{
    const PlaceholderLine found = placeholderLine(document, position);
    if (!found.line.isValid())
        return {};
    const double left = found.line.cursorToX(found.inBlock);
    const double right = found.line.cursorToX(found.inBlock + 1);
    // In right-to-left text the edge after the character lies to the left of the one before it:
    // edges 80 and 60 give a room at 60, 20 wide.
    return roomAndLine(found, found.origin.x() + std::min(left, right), std::abs(right - left), inlineHeight);
}

std::pair<QRectF, QRectF> ParagraphItemPlacement::placeholderRectsBelowLine(const ParagraphTextDocument &document,
                                                                            int position)
{
    const PlaceholderLine found = placeholderLine(document, position);
    if (!found.line.isValid())
        return {};
    return roomAndLine(found, 0.0, 0.0, std::nullopt);
}

double ParagraphItemPlacement::LineStack::exclusionTop(const QRectF &line, double anchorTop) const
{
    // Lines are told apart by their rectangles. After an item whose exclusion ends at 300, a
    // second one in that line with an anchor top of 140 starts at 300.
    return line == line_ ? std::max(anchorTop, bottom_) : anchorTop;
}

// Call this after each item and before asking for the next one's top. Only the latest line is
// remembered, hence the walk in text order.
void ParagraphItemPlacement::LineStack::placed(const QRectF &line, double exclusionBottom)
{
    line_ = line;
    bottom_ = exclusionBottom;
}

} // namespace qw
