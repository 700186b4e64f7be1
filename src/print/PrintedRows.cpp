/*
 * Keeps a list of rows as plain data and paints them straight onto one widget. setRows stores the
 * rows and fixes the height; both the painting and the lookup by height then use binary searches,
 * which rely on the rows being sorted and not overlapping. paintRow is static and works from its
 * arguments alone, so the same drawing serves callers that have a single row and no widget of this
 * class.
 */
#include "print/PrintedRows.h"

#include "window/DisclosureArrow.h"
#include "window/DottedLeader.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qw {

PrintedRowText &PrintedRow::addText(const QString &text, const QFont &font, double x, QPalette::ColorRole color)
{
    PrintedRowText &added = addBaselineText(text, font, x, color);
    added.advance = QFontMetricsF(font).horizontalAdvance(text);
    return added;
}

// The returned reference points into the row's vector, so it holds only until another text is
// added, which may move the elements.
PrintedRowText &PrintedRow::addBaselineText(const QString &text, const QFont &font, double x, QPalette::ColorRole color)
{
    PrintedRowText &added = texts.emplace_back();
    added.text = text;
    added.font = font;
    added.x = x;
    added.color = color;
    return added;
}

PrintedRows::PrintedRows(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PrintedRows::setRows(std::vector<PrintedRow> rows, double height)
{
    rows_ = std::move(rows);
    const double bottom = rows_.empty() ? 0 : rows_.back().bottom();
    // Rounded up so that the last row is not cut: rows ending at 120.4 with a given height of 100
    // make the view 121 high.
    height_ = int(std::ceil(std::max(height, bottom)));
    setFixedHeight(height_);
    updateGeometry();
    update();
}

QSize PrintedRows::sizeHint() const
{
    return {0, height_};
}

QRectF PrintedRows::rowRect(const PrintedRow &row) const
{
    // Starts at 0 and not at the row's `left`, so an indented row is still reported across the
    // full width.
    return {0, row.top, double(width()), row.height};
}

QRectF PrintedRows::rowRectAt(double y) const
{
    // Finds the first row starting below `y`; the one before it is the sole candidate. With rows
    // at 0 to 20 and 25 to 45, a `y` of 22 leads to the first row, whose bottom is already passed,
    // so the result is null, while 25 gives the second row.
    const auto after = std::upper_bound(rows_.cbegin(), rows_.cend(), y,
                                        [](double value, const PrintedRow &row) { return value < row.top; });
    if (after == rows_.cbegin())
        return {};
    const PrintedRow &row = *std::prev(after);
    return y < row.bottom() ? rowRect(row) : QRectF();
}

QRectF PrintedRows::rowRectAt(double y, const QWidget &ancestor) const
{
    // mapTo needs `ancestor` to be a parent of this widget, direct or further up. With this widget
    // at 100 in it, a `y` of 130 is looked up as 30, and a row found at 25 is returned at 125.
    const QPointF origin = mapTo(&ancestor, QPointF());
    const QRectF row = rowRectAt(y - origin.y());
    return row.isNull() ? row : row.translated(origin);
}

void PrintedRows::paintEvent(QPaintEvent *event)
{
    const QRect exposed = event->rect();
    // Skips the rows that end at or above the exposed top. For rows 20 high and an exposed part
    // from 40 to 70, painting begins with the row at 40, includes the one at 60 and stops at 80.
    auto row = std::upper_bound(rows_.cbegin(), rows_.cend(), double(exposed.top()),
                                [](double value, const PrintedRow &candidate) { return value < candidate.bottom(); });
    QPainter painter(this);
    lastPaintedRowCount_ = 0;
    for (; row != rows_.cend() && row->top < exposed.top() + exposed.height(); ++row) {
        paintRow(painter, *row, width(), palette(), arrowSide_);
        ++lastPaintedRowCount_;
    }
}

// The font and pen set for the texts stay on the painter afterwards; the arrow and the leader
// restore its state themselves.
void PrintedRows::paintRow(QPainter &painter, const PrintedRow &row, double right, const QPalette &palette,
                           double arrowSide, bool leaderInItsBox)
{
    const double baseline = row.top + row.baseline;
    if (row.arrow != PrintedRow::Arrow::none)
        paintArrow(painter, row, palette, arrowSide);
    if (row.leader != PrintedRow::Leader::none)
        paintLeader(painter, row, row.left + row.leaderStart, right - row.leaderEndFromRight, palette, leaderInItsBox);
    for (const PrintedRowText &text : row.texts) {
        // A right-aligned text needs its measured advance: with `right` 200, `x` 10 and an advance
        // of 30 it starts at 160 and ends at 190. With an advance of 0 it would start where it
        // should end.
        const double x = text.alignedRight ? right - text.x - text.advance : row.left + text.x;
        // Most texts are in the font of the one before: setting a font makes the painter resolve it anew.
        if (painter.font() != text.font)
            painter.setFont(text.font);
        painter.setPen(palette.color(text.color));
        if (text.boxHeight > 0)
            painter.drawText(QRectF(x, row.top + text.boxTop, text.advance, text.boxHeight),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text.text);
        else
            painter.drawText(QPointF(x, baseline), text.text);
    }
}

void PrintedRows::paintLeader(QPainter &painter, const PrintedRow &row, double start, double end, const QPalette &palette,
                              bool inItsBox)
{
    if (end <= start)
        return;
    // A dot every 10 points on the baseline.
    painter.save();
    // Intersecting keeps a clip the caller has already set, such as an exposed region; the restore
    // below removes the narrower one.
    if (inItsBox)
        painter.setClipRect(QRectF(start, row.top, end - start, row.height), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = palette.windowText().color();
    const QPointF from(start, row.top + row.baseline);
    const QPointF to(end, row.top + row.baseline);
    if (row.leader == PrintedRow::Leader::stroked) {
        QPen dots(color, 1, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
        // Dash lengths count in pen widths, here 1. The offset of 1 skips the first dash, so the
        // line opens with a gap.
        dots.setDashPattern({1, 10});
        dots.setDashOffset(1);
        painter.setPen(dots);
        painter.drawLine(from, to);
    } else {
        paintDottedLeader(painter, start, end, row.top + row.baseline, color);
    }
    painter.restore();
}

void PrintedRows::paintArrow(QPainter &painter, const PrintedRow &row, const QPalette &palette, double arrowSide)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Placed by moving the path: translating the painter would write its whole state again on a PDF.
    painter.fillPath(DisclosureArrow::arrowPath(arrowSide, row.arrow == PrintedRow::Arrow::open)
                         .translated(row.left, row.top + row.arrowTop),
                     palette.windowText());
    painter.restore();
}

} // namespace qw

#include "moc_PrintedRows.cpp"
