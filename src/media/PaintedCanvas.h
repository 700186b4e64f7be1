#pragma once

#include <QWidget>

#include <functional>

namespace qw {

// The content of an item view that draws itself: `paint` paints the canvas it is given on every paint
// event. The view sets what else the canvas needs (drops, gestures, focus) and filters its events.
class PaintedCanvas : public QWidget
{
public:
    PaintedCanvas(std::function<void(QWidget *canvas)> paint, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(QWidget *)> paint_;
};

} // namespace qw
