#include "structure/OutlineLink.h"

#include "structure/TitleBaseline.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace qw {

OutlineLink::OutlineLink(std::function<void()> action, QWidget *parent) : QWidget(parent), action_(std::move(action))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OutlineLink::setText(const QString &text)
{
    if (text_ == text)
        return;
    text_ = text;
    updateGeometry();
    update();
}

void OutlineLink::setTextFont(const QFont &font)
{
    if (this->font() == font)
        return;
    setFont(font);
    updateGeometry();
}

void OutlineLink::setBoxWidth(int width)
{
    boxWidth_ = width;
    updateGeometry();
}

void OutlineLink::followBaselineOf(QWidget *title)
{
    title_ = title;
    setSizePolicy(QSizePolicy::Fixed, title ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    update();
}

double OutlineLink::baselineY() const
{
    return title_ ? titleBaselineIn(*this, *title_) : height() - QFontMetricsF(font()).descent();
}

void OutlineLink::click() const
{
    if (action_)
        action_();
}

QSize OutlineLink::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text_) + 2;
    return {boxWidth_ > 0 ? std::max(boxWidth_, textWidth) : textWidth, metrics.height()};
}

void OutlineLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().link().color());
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text_);
    painter.drawText(QPointF(width() - textWidth, baselineY()), text_);
}

void OutlineLink::mousePressEvent(QMouseEvent *event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void OutlineLink::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

} // namespace qw
