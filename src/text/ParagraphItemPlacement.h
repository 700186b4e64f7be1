#pragma once

#include "model/ParagraphItem.h"

#include <QRectF>
#include <QUuid>

#include <array>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QScreen;
class QTextCharFormat;
class QTextDocument;

namespace qw {

class OwningDocument;
class ParagraphItemViewState;
class ParagraphTextDocument;

// Where the text of a paragraph or side note places the views of its items (figures, tables, movies, PDF
// objects; file references stand inside the line, by FileReferencePlacement's rules): plain geometry in
// the text's coordinates (y downwards), so the window's editor and the printed text place every item the
// same way.
//
// - A new item whose placeholder the text just received starts below the placeholder's line, stepped
//   right and down past the items that end about as low at about the same left edge.
// - The text keeps free around an item its frame widened by the document's item frame width (at least
//   10 points each side and 10 below), or, when the text does not flow beside the item, a band over the
//   whole width.
// - After each layout an item moves so that the top of that rectangle lies 1.2 line heights below its
//   placeholder's glyph; items anchored in one line stand one below the other, in the order of their
//   placeholders. Moves of 2 points or less are left out, so the placement settles.
// - An item the text flows beside keeps to the left or right edge of the text.
// - An item stays inside its text's column: a drag never takes it past the column's edges, and an item
//   stored beyond them (by an earlier version, or in a wider window) is shown at the column's edge.
class ParagraphItemPlacement
{
public:
    // The order in which a text builds and lists the hosts of its items, by kind.
    static constexpr std::array<ParagraphItemKind, 5> kindOrder{ParagraphItemKind::figure, ParagraphItemKind::table,
                                                               ParagraphItemKind::movie, ParagraphItemKind::pdfObject,
                                                               ParagraphItemKind::fileReference};
    static constexpr double cascadeStep = 10.0;
    static inline const QRectF fallbackFrame{50, 50, 200, 150};
    // The least room kept beside (each side) and below an item, whatever the document's frame width.
    static constexpr double minimumSideMargin = 10.0;
    static constexpr double minimumBandMargin = 10.0;
    // The width of the band an item takes when the text does not flow beside it.
    static constexpr double bandWidth = 10000.0;
    // The right edge used without a screen.
    static constexpr double screenFallbackRight = 1000.0;
    static constexpr double realignmentThreshold = 2.0;
    static constexpr double anchorLineFactor = 1.2;
    // How far from the text's right edge a right-aligned item may end before it is moved there.
    static constexpr double rightEdgeTolerance = 4.0;
    // The item frame width a new item stands below its placeholder's line by without a document's settings.
    static constexpr double defaultItemFrameWidth = 10.0;

    // The document's item frame width as a new item's first frame goes below its placeholder's line; 10
    // without a document or its settings.
    static double frameWidthBelowLine(const OwningDocument *document);
    // The same width as items are placed and the text flows around them: 0 without a document or its
    // settings, so an item of a text without settings keeps no frame around it.
    static double placedFrameWidth(const OwningDocument *document);

    // The first frame of a new item's view (the fallback frame without an item): where its state placed
    // it, else its stored frame, as long as the text holds its placeholder. Otherwise `insertPlaceholder`
    // puts one into the text and answers its line (null when it put none in), and the frame moves below
    // that line and past `otherFrames`, the frames of the text's other items; a frame narrower than 10
    // points becomes the fallback frame.
    static QRectF initialFrame(const ParagraphItemViewState *state, const ParagraphItem *item,
                               bool textHoldsPlaceholder, const std::function<QRectF()> &insertPlaceholder,
                               std::vector<QRectF> otherFrames, double paragraphItemFrameWidth);
    // The rectangle the text keeps free around the frame.
    static QRectF exclusionRect(const QRectF &frame, double itemFrameWidth, bool textFlow);
    // A proposed frame kept right and below the text's origin; when the text flows beside the item
    // (`flowBounds`, the text's area), against its left or right edge.
    static QRectF placedFrame(const QRectF &proposed, const std::optional<QRectF> &flowBounds, bool leftAligned,
                              double itemFrameWidth);
    // The frame moved into the text's column, from 0 to `columnWidth`: never left of or above the text's
    // origin, and ending at the column's right edge at the most; a frame wider than the column stands at
    // its left edge. The size stays. A column of no width (a text not measured yet) keeps only the left
    // and top edges.
    static QRectF frameInColumn(const QRectF &frame, double columnWidth);
    // How wide an item's view may be to end inside a text `textWidth` wide: from the frame's left edge, or,
    // for an item the text flows beside (which keeps to its left or right edge), from the margin it keeps
    // at that edge. Never below 0.
    static double roomInText(double textWidth, const QRectF &frame, bool textFlow, double itemFrameWidth);
    // The top of the exclusion rectangle of an item anchored at the glyph in the line.
    static double anchorTop(const QRectF &glyph, const QRectF &line)
    {
        return glyph.bottom() + anchorLineFactor * line.height();
    }
    // The frame moved so that its exclusion rectangle starts at `top`; none when it is within the threshold.
    static std::optional<QRectF> frameWithExclusionTop(const QRectF &frame, const QRectF &exclusion, double top);
    // The frame of a right-aligned item the text flows beside moved to the text's right edge; none when it
    // ends there already.
    static std::optional<QRectF> frameAtRightEdge(const QRectF &frame, double right, double itemFrameWidth);

    // The right edge of the screen a view is shown on (the fallback edge without one).
    static double screenRight(const QScreen *screen);

    // The format of a new placeholder of the item at `position`: the attributes of the character before
    // it (no other placeholder key, the paragraph font's `family`), or the item's key alone at the start.
    static QTextCharFormat placeholderFormat(const QTextDocument &document, int position, const QUuid &itemId,
                                             const QString &family);
    // The room of the placeholder at the position in its line (standing on the baseline, as high as
    // `inlineHeight` for an item that stands inside the line, else as the line's ascent) and its line's
    // rectangle; both null when the position is not laid out.
    static std::pair<QRectF, QRectF> placeholderRects(const ParagraphTextDocument &document, int position,
                                                      std::optional<double> inlineHeight);
    // The same rectangles for an item that stands below its placeholder's line, whose placement reads no x:
    // the room at x 0 and no wider, as high as the line's ascent. The line is not shaped for them, which
    // takes a look at every placeholder in it.
    static std::pair<QRectF, QRectF> placeholderRectsBelowLine(const ParagraphTextDocument &document, int position);

    // Items anchored in one line, one below the other: walk the anchors in text order, asking for each
    // item's exclusion top and reporting where its exclusion rectangle ends.
    class LineStack
    {
    public:
        double exclusionTop(const QRectF &line, double anchorTop) const;
        void placed(const QRectF &line, double exclusionBottom);

    private:
        QRectF line_;
        double bottom_ = 0.0;
    };
};

} // namespace qw
