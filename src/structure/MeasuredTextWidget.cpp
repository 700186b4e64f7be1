/*
 * Caches a text widget's measured size until remeasure or a font change clears it.
 */
#include "structure/MeasuredTextWidget.h"

#include <QEvent>

namespace qw {

QSize MeasuredTextWidget::sizeHint() const
{
    if (!sizeHint_.isValid())
        sizeHint_ = measure();
    return sizeHint_;
}

void MeasuredTextWidget::remeasure()
{
    // A default QSize is invalid, which sizeHint takes as not yet measured.
    sizeHint_ = QSize();
    updateGeometry();
}

void MeasuredTextWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        remeasure();
    QWidget::changeEvent(event);
}

} // namespace qw

#include "moc_MeasuredTextWidget.cpp"
