/*
 * Draws a small triangle in a fixed square and turns a left-button release or a press of Space
 * into one tapped() signal. Neither input touches open_, so the triangle turns only when the
 * receiver answers with setOpen(). The setters store their value and schedule a repaint;
 * paintEvent() then draws through the static functions that callers without a widget also use,
 * which keeps both pictures the same.
 */
#include "window/DisclosureArrow.h"

#include "window/DocumentBackground.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace qw {

DisclosureArrow::DisclosureArrow(ViewEnv env, QWidget *parent) : QWidget(parent), env_(std::move(env))
{
    setFixedSize(boxSize, boxSize);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, not taken by a click: a click opens or closes and leaves the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
}

void DisclosureArrow::setOpen(bool open)
{
    if (open_ == open)
        return;
    open_ = open;
    update();
}

void DisclosureArrow::setButtonScaleFactor(double factor)
{
    scaleFactor_ = factor;
    update();
}

namespace {

double disclosureArrowSide(double scaleFactor)
{
    // The side is 25 × 0.4 = 10 at scale 1 and reaches the full box at 2.5; a scale of 3 would
    // give 30 and is held at 25, a negative one at 0.
    return std::clamp(DisclosureArrow::boxSize * DisclosureArrow::arrowShare * scaleFactor, 0.0,
                      double(DisclosureArrow::boxSize));
}

} // namespace

double DisclosureArrow::arrowSize() const
{
    return disclosureArrowSide(scaleFactor_);
}

QPainterPath DisclosureArrow::arrowPath(double side, bool open)
{
    // Side 10 leaves 7.5 on each edge, so the square runs from 7.5 to 17.5 and the tip lies at
    // (12.5, 17.5) when open, at (17.5, 12.5) when closed.
    const QRectF box(QPointF((boxSize - side) / 2, (boxSize - side) / 2), QSizeF(side, side));
    QPainterPath arrow;
    if (open) {
        arrow.moveTo(box.topLeft());
        arrow.lineTo(box.topRight());
        arrow.lineTo(box.center().x(), box.bottom());
    } else {
        arrow.moveTo(box.topLeft());
        arrow.lineTo(box.right(), box.center().y());
        arrow.lineTo(box.bottomLeft());
    }
    arrow.closeSubpath();
    return arrow;
}

void DisclosureArrow::paintArrow(QPainter &painter, bool open, double scaleFactor, const QBrush &brush,
                                 const QPointF &origin)
{
    // The caller's painter gets its own render hints back afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(arrowPath(disclosureArrowSide(scaleFactor), open).translated(origin), brush);
    painter.restore();
}

void DisclosureArrow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DocumentBackground::paint(painter, rect(), env_.contentViewState, mapTo(window(), QPoint()));
    paintArrow(painter, open_, scaleFactor_, palette().windowText());
    // The focus shows as a frame in the highlight colour, whatever the style draws for a focus (often
    // nothing until a key was pressed in the window).
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().highlight(), 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide reaches 1 to either side of its path, so the inset of 2 keeps the whole
        // frame inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 4, 4);
    }
}

void DisclosureArrow::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that took the press, even with the pointer elsewhere by
    // then; sliding off the arrow before letting go therefore cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped(event->modifiers());
}

void DisclosureArrow::keyPressEvent(QKeyEvent *event)
{
    // Holding Space down taps once, as the repeats go to the base class.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        emit tapped(event->modifiers() & ~Qt::KeypadModifier);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace qw

#include "moc_DisclosureArrow.cpp"
