#include "structure/OutlineNumberText.h"

#include <QEvent>
#include <QPainter>

namespace qw {

namespace {
constexpr int numberTextAlignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs;
} // namespace

OutlineNumberText::OutlineNumberText(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void OutlineNumberText::setText(const QString &text)
{
    if (text_ == text)
        return;
    text_ = text;
    setAccessibleName(text);
    sizeHint_ = QSize();
    updateGeometry();
    update();
}

QSize OutlineNumberText::sizeHint() const
{
    if (!sizeHint_.isValid()) {
        // Measured as a label measures its text: without vertical centring, which rounds.
        sizeHint_ = fontMetrics()
                        .boundingRect(QRect(0, 0, 2000, 2000), numberTextAlignment & ~Qt::AlignVCenter, text_)
                        .size();
    }
    return sizeHint_;
}

void OutlineNumberText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        sizeHint_ = QSize();
        updateGeometry();
    }
    QWidget::changeEvent(event);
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
