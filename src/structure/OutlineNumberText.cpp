/*
 * Draws an outline number as plain text and reports the size it needs, remeasuring and repainting
 * only when the text differs from the one held.
 */
#include "structure/OutlineNumberText.h"

#include <QPainter>

namespace qw {

namespace {
constexpr int numberTextAlignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs;
} // namespace

OutlineNumberText::OutlineNumberText(QWidget *parent) : MeasuredTextWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void OutlineNumberText::setText(const QString &text)
{
    if (text_ == text)
        return;
    text_ = text;
    // The text is painted by hand, so assistive tools learn it from the accessible name.
    setAccessibleName(text);
    remeasure();
    update();
}

// The 2000 by 2000 box is only room to lay out in: no word-wrap flag is set, so text is not broken
// to fit.
QSize OutlineNumberText::measure() const
{
    // Measured as a label measures its text: without vertical centring, which rounds.
    return fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), numberTextAlignment & ~Qt::AlignVCenter, text_).size();
}

void OutlineNumberText::paintEvent(QPaintEvent *)
{
    if (text_.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().windowText().color());
    painter.drawText(rect(), numberTextAlignment, text_);
}

} // namespace qw

#include "moc_OutlineNumberText.cpp"
