#pragma once

#include <QWidget>

namespace qw {

// A small text part of an outline line that measures its size once, when first asked for after its
// text, its font or anything else it is measured by changed. Layouts ask for size hints often, and
// measuring a text shapes it each time. A font set on the widget or on the page reaches the measure too.
class MeasuredTextWidget : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    QSize sizeHint() const final;
    QSize minimumSizeHint() const final { return sizeHint(); }

protected:
    // The size the widget asks for, measured anew.
    virtual QSize measure() const = 0;
    // After a change the size depends on: measured again when next asked for.
    void remeasure();
    void changeEvent(QEvent *event) override;

private:
    mutable QSize sizeHint_;
};

} // namespace qw
