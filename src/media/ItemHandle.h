#pragma once

#include <QWidget>

namespace qw {

class DragGesture;

// The small drawn handle of an item hosted in text: a 13-point grey ring with a blue mark, in a 14-point
// square that takes clicks everywhere, the transparent corners included. The move handle's mark is a
// circle, the resize handle's a lower-right corner. Its drags and clicks come from gesture().
class ItemHandle : public QWidget
{
    Q_OBJECT

public:
    enum class Mark { move, resize };
    static constexpr int side = 14;

    ItemHandle(Mark mark, const QString &helpText, QWidget *parent = nullptr);

    Mark mark() const { return mark_; }
    DragGesture *gesture() const { return gesture_; }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Mark mark_;
    DragGesture *gesture_;
};

} // namespace qw
