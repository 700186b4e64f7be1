#pragma once

#include "structure/MeasuredTextWidget.h"

namespace qw {

// The number before an outline line's title ("Chapter 2 - "): one line of plain text drawn as a QLabel
// draws it (vertically centred, left-aligned, in the window text colour) and sized as a QLabel sizes it,
// without a label's machinery, which the lines of a long outline would pay for once each.
class OutlineNumberText : public MeasuredTextWidget
{
    Q_OBJECT

public:
    explicit OutlineNumberText(QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);

protected:
    QSize measure() const override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
};

} // namespace qw
