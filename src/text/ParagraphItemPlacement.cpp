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
    if (state && !state->itemFrame().isNull() && state->itemFrame() != ParagraphItemViewState::unhostedFrame)
        return state->itemFrame();
    return {item.origin(), item.size()};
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
    std::stable_sort(otherFrames.begin(), otherFrames.end(),
                     [](const QRectF &a, const QRectF &b) { return a.bottom() < b.bottom(); });
    const QRectF line = insertPlaceholder();
    double y = line.y() + line.height() + 2 * paragraphItemFrameWidth;
    const double height = start.height();
    double left = start.x();
    double bottom = y + height;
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
    return qw::placeholderFormat(previous.charFormat(), PlaceholderKey::paragraphItem, value, family);
}

std::pair<QRectF, QRectF> ParagraphItemPlacement::placeholderRects(const ParagraphTextDocument &document, int position,
                                                                   std::optional<double> inlineHeight)
{
    document.exclusionLayout()->ensureLaidOutAt(position);
    const QTextBlock block = document.findBlock(position);
    const QTextLayout *layout = block.isValid() ? block.layout() : nullptr;
    const int inBlock = position - block.position();
    const QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
    if (!line.isValid())
        return {};
    const QPointF origin = layout->position();
    const double left = line.cursorToX(inBlock);
    const double right = line.cursorToX(inBlock + 1);
    // A mark stands on the baseline and rises by its height.
    QRectF glyph(origin.x() + std::min(left, right), origin.y() + line.y() + line.ascent(), std::abs(right - left), 0.0);
    glyph.setTop(glyph.bottom() - inlineHeight.value_or(std::min(line.ascent(), line.height())));
    return {glyph, QRectF(origin.x() + line.x(), origin.y() + line.y(), line.width(), line.height())};
}

double ParagraphItemPlacement::LineStack::exclusionTop(const QRectF &line, double anchorTop) const
{
    return line == line_ ? std::max(anchorTop, bottom_) : anchorTop;
}

void ParagraphItemPlacement::LineStack::placed(const QRectF &line, double exclusionBottom)
{
    line_ = line;
    bottom_ = exclusionBottom;
}

} // namespace qw
