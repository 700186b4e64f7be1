#pragma once

#include <QWidget>

namespace qw {

// The dotted leader between a line's title and its page number: dots 10 points apart along the title's
// baseline (the bottom less the font's descent), taking whatever width the line leaves.
class OutlineLeader : public QWidget
{
    Q_OBJECT

public:
    explicit OutlineLeader(QWidget *parent = nullptr);

    // The distance of the dots above the bottom edge: the title font's descent.
    void setDescent(double descent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double descent_ = 0;
};

} // namespace qw
