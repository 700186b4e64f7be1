/*
 * Reads the boxed variant by kind; get_if gives null for another kind, where std::get would throw.
 */
#include "platform/text/GeometryValue.h"

namespace qw {

QPointF GeometryValue::point() const
{
    const auto *point = std::get_if<QPointF>(&value_);
    return point ? *point : QPointF();
}

QSizeF GeometryValue::size() const
{
    const auto *size = std::get_if<QSizeF>(&value_);
    // A default QSizeF is invalid (-1 by -1), not 0 by 0.
    return size ? *size : QSizeF();
}

QRectF GeometryValue::rect() const
{
    const auto *rect = std::get_if<QRectF>(&value_);
    return rect ? *rect : QRectF();
}

} // namespace qw
