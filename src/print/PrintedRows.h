#pragma once

#include <QFont>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

namespace qw {

// One piece of text on a printed row, drawn on the row's baseline or centred in a box of its own. Its
// advance is measured once, when the row is made; a right-aligned text is placed from the row's right edge
// when the row is painted. A left-aligned text on the baseline needs no advance to be painted: one whose
// advance nobody else asks for is not measured (measuring shapes the text as painting it does again).
struct PrintedRowText
{
    QString text;
    QFont font;
    // From the row's left edge to where the text starts, or, right-aligned, from the row's right edge to
    // where the text ends.
    double x = 0;
    bool alignedRight = false;
    QPalette::ColorRole color = QPalette::Text;
    double advance = 0;
    // With a height, the text is centred in a box of its advance and this height, `boxTop` below the row's
    // top, as a label or a line that draws its parts in boxes places it; else it sits on the row's baseline.
    double boxTop = 0;
    double boxHeight = 0;
};

// One line of a printed list or outline: its texts, optionally a disclosure arrow in its box at the row's
// left and a dotted leader along the row's baseline between two texts.
struct PrintedRow
{
    enum class Arrow { none, open, closed };
    // The outlines stroke their leaders' dots, the item lists fill them: the same dots.
    enum class Leader { none, stroked, filled };

    // In the view's coordinates; the row reaches from `left` to the view's right edge.
    double top = 0;
    double height = 0;
    double left = 0;
    // Below the row's top.
    double baseline = 0;
    std::vector<PrintedRowText> texts;
    Arrow arrow = Arrow::none;
    // The top of the arrow's box (DisclosureArrow::boxSize square) below the row's top.
    double arrowTop = 0;
    // The leader runs from `leaderStart` (from the row's left edge) to `leaderEndFromRight` before the
    // row's right edge; no leader where it would be empty.
    Leader leader = Leader::none;
    double leaderStart = 0;
    double leaderEndFromRight = 0;

    double bottom() const { return top + height; }
    // Adds a text and measures it in its font.
    PrintedRowText &addText(const QString &text, const QFont &font, double x, QPalette::ColorRole color = QPalette::Text);
    // Adds a left-aligned text on the baseline without measuring it: its advance stays 0.
    PrintedRowText &addBaselineText(const QString &text, const QFont &font, double x,
                                    QPalette::ColorRole color = QPalette::Text);
};

// The rows of a long printed outline or list painted straight from their texts: one widget however many
// rows there are, instead of a tree of line widgets. A paint paints only the rows inside the region it
// exposes, so each page slice of a print costs what it shows; text is drawn as text, so a PDF keeps it
// selectable. The rows keep their heights at any width; only right-aligned texts and leaders follow it.
class PrintedRows : public QWidget
{
    Q_OBJECT

public:
    explicit PrintedRows(QWidget *parent = nullptr);

    // Takes rows sorted by top that do not overlap, and `height` as the view's fixed height (at least the
    // last row's bottom).
    void setRows(std::vector<PrintedRow> rows, double height);
    const std::vector<PrintedRow> &rows() const { return rows_; }

    // The side of the drawn disclosure arrows (see DisclosureArrow::arrowSize).
    void setArrowSide(double side) { arrowSide_ = side; }

    // The rectangle of the row holding `y` (this widget's coordinates), across the widget's width; a null
    // rectangle between and around the rows.
    QRectF rowRectAt(double y) const;
    // The same for `y` in the coordinates of `ancestor`, a widget this one lies in, answered in them: how
    // a printed view that holds the rows finds the line a page would cut.
    QRectF rowRectAt(double y, const QWidget &ancestor) const;

    // How many rows the last paint painted: what a print slice cost.
    int lastPaintedRowCount() const { return lastPaintedRowCount_; }

    QSize sizeHint() const override;

    // Paints `row` as a view `right` points wide in the colours of `palette`: how a line on screen that
    // has no editor paints itself, exactly as its printed row. `leaderInItsBox` cuts the leader's last dot
    // at the leader's end, as a leader widget's edge cuts it.
    static void paintRow(QPainter &painter, const PrintedRow &row, double right, const QPalette &palette,
                         double arrowSide = 10, bool leaderInItsBox = false);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF rowRect(const PrintedRow &row) const;
    static void paintArrow(QPainter &painter, const PrintedRow &row, const QPalette &palette, double arrowSide);
    static void paintLeader(QPainter &painter, const PrintedRow &row, double start, double end, const QPalette &palette,
                            bool inItsBox);

    std::vector<PrintedRow> rows_;
    int height_ = 0;
    double arrowSide_ = 10;
    int lastPaintedRowCount_ = 0;
};

} // namespace qw
