#pragma once

#include "window/ViewEnv.h"

#include <QPainterPath>
#include <QWidget>

class QPainter;

namespace qw {

// The open-and-close switch of the document outline: an arrow pointing down while the level is open and
// right while it is closed, 10 × scale points wide in a 25-point box, on the document's background. It has
// no behaviour of its own: a click reports tapped() with the modifiers held, and the line that owns the
// arrow decides what the tap does. Tab reaches it as any control: it then shows a focus frame, and Space
// taps it as a click does.
class DisclosureArrow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int boxSize = 25;
    static constexpr double arrowShare = 0.4;

    explicit DisclosureArrow(ViewEnv env, QWidget *parent = nullptr);

    bool isOpen() const { return open_; }
    void setOpen(bool open);
    void setButtonScaleFactor(double factor);
    // The side of the drawn arrow: 10 points at scale 1, never beyond the box.
    double arrowSize() const;
    // The arrow of side `side`, pointing down when open, centred in the box at the origin.
    static QPainterPath arrowPath(double side, bool open);
    // Draws the arrow in the box whose top left corner is at `origin` (printed outlines draw it without
    // the widget, and place it without translating the painter, which on a PDF writes its state again).
    static void paintArrow(QPainter &painter, bool open, double scaleFactor, const QBrush &brush,
                           const QPointF &origin = QPointF());

signals:
    void tapped(Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ViewEnv env_;
    bool open_ = false;
    double scaleFactor_ = 1.0;
};

} // namespace qw
