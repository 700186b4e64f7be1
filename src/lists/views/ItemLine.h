#pragma once

#include "lists/views/ItemLineContent.h"
#include "lists/views/ListLineEnv.h"

#include "platform/store/ObjectChangeNotifier.h"

#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace qw {

class ParagraphItem;

// One line of an item list page, laid out like a line of a printed table of contents: the location
// ("2.3.4"), " - ", the short legend, a dotted leader and the page number as a link that displays the
// paragraph holding the item. A file reference's line puts the file name (in the link colour when the file
// can be reached; a click opens it) and ": " before a smaller legend. Painted as text, so the same line
// serves the screen page and the printed one. Follows changes of its item (an edited legend shows at once).
class ItemLine : public QWidget
{
    Q_OBJECT

public:
    static constexpr double elementGap = 3.0;
    static constexpr double spacerBelow = 8.0;
    static constexpr double pageLinkWidth = 30.0;
    static constexpr double legendPointSize = 11.0;
    static constexpr double fileReferenceLegendPointSize = 10.0;

    // The fonts of a line: the paragraph title font at the scale, upright, for the location, dash, colon
    // and page number; the legend font at 11 points (10 for a file reference's legend) times the scale.
    struct Fonts
    {
        QFont title;
        QFont legend;
        QFont smallLegend;
    };
    static Fonts fontsFor(const ListLineEnv &env);

    // Where the parts of a line stand in a row of `width`, and the row's height without the room below.
    struct Geometry
    {
        QRectF section, chapter, item, dash, fileName, colon, legend, leader, pageLink;
        double baseline = 0;
        double rowHeight = 0;
    };
    static Geometry layoutFor(const ItemLineContent &content, const Fonts &fonts, double width);

    ItemLine(ParagraphItem *item, ListLineEnv env, QWidget *parent = nullptr);

    // The item, while it exists (its document may close before the line goes).
    ParagraphItem *item() const { return itemAlive_ ? item_ : nullptr; }
    const ItemLineContent &content() const { return content_; }
    // The parts of the row, in this widget's coordinates, for the last layout.
    QRectF pageLinkRect() const { return geometry_.pageLink; }
    QRectF fileNameRect() const { return geometry_.fileName; }
    QRectF leaderRect() const { return geometry_.leader; }
    QFont titleFont() const { return fonts_.title; }
    QFont legendFont() const { return fonts_.legend; }
    // Reads the item, the fonts and the scale factor again.
    void reload();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void layoutRow();
    void openFile();

    ParagraphItem *item_;
    // Goes with the item: tells whether item_ may still be read.
    QPointer<ObjectChangeNotifier> itemAlive_;
    ListLineEnv env_;
    ItemLineContent content_;
    Fonts fonts_;
    Geometry geometry_;
};

} // namespace qw
