#pragma once

#include "platform/text/Font.h"

#include <QMargins>
#include <QString>
#include <QWidget>

#include <QRectF>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace qw {

// The frame every generated page shares (table of contents, item lists, list of anchors, search), on
// screen and in print: one column inside the page border holding the header line, 10 points below it the
// page's title in plain text, then the parts the page adds. The page keeps the frame as a member; the
// widgets it makes belong to the page. The section and chapter pages, whose title row is editable, use
// its margins, gaps and list area.
class GeneratedPageFrame
{
public:
    // How wide the title is laid out: as wide as its text, or across the page (a title that wraps).
    enum class TitleWidth { text, page };
    // The room below the header line and the title, and between the parts of a page on screen.
    static constexpr int partGap = 10;
    // The room between the title and the first line in print.
    static constexpr int printedTitleGap = 20;

    GeneratedPageFrame(QWidget *page, QWidget *header, const QString &title, TitleWidth width = TitleWidth::text);

    QLabel *title() const { return title_; }

    // Adds `part` below what the column holds, `gap` points under it; a part with a stretch takes the height
    // left over.
    void addPart(QWidget *part, int gap, int stretch = 0);
    void addGap(int gap);
    // Adds the list area of a page on screen (makeListArea), 10 points under what the column holds and
    // taking the height left over.
    QScrollArea *addScrollingList(QWidget *lines, Qt::ScrollBarPolicy horizontal = Qt::ScrollBarAlwaysOff);
    // A frameless area of `page` that scrolls `lines` vertically (horizontally as `horizontal` says) on the
    // page's background.
    static QScrollArea *makeListArea(QWidget *lines, QWidget *page, Qt::ScrollBarPolicy horizontal = Qt::ScrollBarAlwaysOff);
    // Keeps the parts at the top of a page taller than they need.
    void addStretch();

    // Sets the page border (see marginsFor) and the title's font: `titleFont` at `scaleFactor` times its size.
    void fit(double pageBorderWidth, const Font &titleFont, double scaleFactor);

    // The column's margins: the page border at the sides, 10 points less above, where the header line
    // gives room of its own, nothing below; never negative.
    static QMargins marginsFor(double pageBorderWidth);

    // The shown one of `rows` (widgets inside `page`) that holds `y`, in `page`'s coordinates: a printed
    // page ends above it rather than through it. A null rectangle when none does.
    template<typename Rows>
    static QRectF rowRectAt(const QWidget *page, const Rows &rows, double y)
    {
        for (const QWidget *row : rows) {
            if (row->isHidden())
                continue;
            const QRect shown(row->mapTo(page, QPoint()), row->size());
            if (y >= shown.top() && y < shown.top() + shown.height())
                return shown;
        }
        return {};
    }

private:
    QVBoxLayout *column_;
    QLabel *title_;
};

} // namespace qw
