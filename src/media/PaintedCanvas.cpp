/*
 * Forwards paint events to the stored callback, which must not be empty: calling an empty
 * std::function throws.
 */
#include "media/PaintedCanvas.h"

namespace qw {

PaintedCanvas::PaintedCanvas(std::function<void(QWidget *canvas)> paint, QWidget *parent)
    : QWidget(parent), paint_(std::move(paint))
{
}

void PaintedCanvas::paintEvent(QPaintEvent *)
{
    paint_(this);
}

} // namespace qw
