/*
 * Paints a scroll bar in two passes: the style draws all but the thumb, then a rounded thumb is
 * filled where the style places it. A press records the part that was hit, painting shows it
 * sunken, and a release clears it.
 */
#include "tables/TableGridScrollBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QStylePainter>

#include <algorithm>

namespace qw {

TableGridScrollBar::TableGridScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

QColor TableGridScrollBar::thumbColor(const QPalette &palette, bool held)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(held ? 0.55f : 0.4f);
    return color;
}

QRect TableGridScrollBar::thumbRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void TableGridScrollBar::paintEvent(QPaintEvent *)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = ~QStyle::SubControls(QStyle::SC_ScrollBarSlider);
    option.activeSubControls = pressedPart_;
    if (pressedPart_ != QStyle::SC_None)
        option.state |= QStyle::State_Sunken;
    QStylePainter painter(this);
    painter.drawComplexControl(QStyle::CC_ScrollBar, option);
    const QRectF thumb = QRectF(thumbRect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // With nothing to scroll, or a thumb at most 3 pixels thick that the inset uses up, only the
    // style's part shows.
    if (minimum() == maximum() || thumb.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(thumbColor(palette(), isSliderDown()));
    const double radius = std::min(thumb.width(), thumb.height()) / 2;
    painter.drawRoundedRect(thumb, radius, radius);
}

void TableGridScrollBar::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Hit-tested before the base class handles the press, which can move the thumb and so change
    // what lies under the pointer.
    pressedPart_ = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, event->position().toPoint(), this);
    QScrollBar::mousePressEvent(event);
}

void TableGridScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    pressedPart_ = QStyle::SC_None;
    QScrollBar::mouseReleaseEvent(event);
    // The pressed part is this class's own state, so its clearing needs a repaint of its own.
    update();
}

} // namespace qw

#include "moc_TableGridScrollBar.cpp"
