#pragma once

#include <QScrollBar>
#include <QStyle>

namespace qw {

// A scroll bar of the table grid whose thumb reads as the part that moves: the style draws the groove and
// the arrows, and the thumb is filled in the window's text colour, faded, so it stands out darker than
// its groove on a light page and lighter on a dark one. The style's own thumb is a raised surface lighter
// than its groove, which beside the grid's grey lines and stripes reads as the groove itself: the bar
// seemed to stand at the right end while the first columns were shown, and to run backwards. Hit-testing
// and dragging stay the style's.
class TableGridScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit TableGridScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The thumb's colour in `palette`, while it is held or not.
    static QColor thumbColor(const QPalette &palette, bool held);
    // Where the thumb stands, in the bar's coordinates.
    QRect thumbRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The part the pressed button holds (an arrow, the groove or the thumb), drawn pressed.
    QStyle::SubControl pressedPart_ = QStyle::SC_None;
};

} // namespace qw
