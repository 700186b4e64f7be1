/*
 * Stores each new value before emitting, and hands receivers the former scale factor, which
 * scaleFactor() no longer returns by then.
 */
#include "app/WindowGeometry.h"

namespace qw {

void WindowGeometry::storeScaleFactor(double factor)
{
    const double former = scaleFactor_;
    scaleFactor_ = factor;
    emit scaleFactorChanged(former);
}

void WindowGeometry::storeContentSize(QSizeF size)
{
    if (size == contentSize_)
        return;
    contentSize_ = size;
    emit contentSizeChanged();
}

} // namespace qw

#include "moc_WindowGeometry.cpp"
