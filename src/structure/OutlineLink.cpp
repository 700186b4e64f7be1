/*
 * Paints a short text in the link colour and runs a stored action when it is clicked or triggered
 * from the keyboard. Setting the text, font or box width calls remeasure(), and measure() works
 * out the size from those same three values. The text and its focus frame are both placed from
 * baselineY(), so they move together when the link follows a title. Mouse and keyboard input meet
 * in click().
 */
#include "structure/OutlineLink.h"

#include "structure/TitleBaseline.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qw {

OutlineLink::OutlineLink(std::function<void()> action, QWidget *parent)
    : MeasuredTextWidget(parent), action_(std::move(action))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void OutlineLink::setText(const QString &text)
{
    if (text_ == text)
        return;
    text_ = text;
    remeasure();
    update();
}

void OutlineLink::setTextFont(const QFont &font)
{
    if (this->font() == font)
        return;
    setFont(font);
    remeasure();
}

void OutlineLink::setBoxWidth(int width)
{
    boxWidth_ = width;
    remeasure();
}

void OutlineLink::followBaselineOf(QWidget *title)
{
    title_ = title;
    // Preferred lets the row's layout stretch the link to the title's height; Fixed would hold it
    // to the height of its own text.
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

QSize OutlineLink::measure() const
{
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text_) + 2;
    // The box width is a minimum: with a box of 30, a text width of 20 gives 30, while a text
    // width of 38 gives 38, so long text is not cut.
    return QSize(boxWidth_ > 0 ? std::max(boxWidth_, textWidth) : textWidth, metrics.height());
}

void OutlineLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().link().color());
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text_);
    painter.drawText(QPointF(width() - textWidth, baselineY()), text_);
    if (hasFocus()) {
        // The link the keyboard is on: a frame around its text in the selection colour.
        const QFontMetricsF metrics(font());
        const QRectF frame(width() - textWidth - 2, baselineY() - metrics.ascent() - 1, textWidth + 3,
                           metrics.ascent() + metrics.descent() + 2);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().highlight().color(), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The inset of 0.75 is half the 1.5 pen width, so the stroke stays inside the widget where
        // the frame would reach past its edge.
        painter.drawRoundedRect(frame.intersected(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75)), 2, 2);
    }
}

void OutlineLink::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Enter on the number pad carries KeypadModifier, so that one is masked out; with Ctrl,
        // Shift or another modifier the key goes on to QWidget.
        if (!(event->modifiers() & ~Qt::KeypadModifier)) {
            click();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void OutlineLink::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void OutlineLink::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void OutlineLink::mousePressEvent(QMouseEvent *event)
{
    // Accepting the left press keeps the following release coming to this link; other buttons are
    // left to the parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void OutlineLink::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the link cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

} // namespace qw

#include "moc_OutlineLink.cpp"
