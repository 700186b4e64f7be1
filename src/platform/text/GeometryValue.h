#pragma once

#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <variant>

namespace qw {

// A boxed geometry value, as frames and positions are stored: a point, a size or a rectangle, in points.
class GeometryValue
{
public:
    GeometryValue() = default;
    GeometryValue(const QPointF &point) : value_(point) {}
    GeometryValue(const QSizeF &size) : value_(size) {}
    GeometryValue(const QRectF &rect) : value_(rect) {}

    bool isPoint() const { return std::holds_alternative<QPointF>(value_); }
    bool isSize() const { return std::holds_alternative<QSizeF>(value_); }
    bool isRect() const { return std::holds_alternative<QRectF>(value_); }

    // The value when it is of that kind, else a default one.
    QPointF point() const;
    QSizeF size() const;
    QRectF rect() const;

    friend bool operator==(const GeometryValue &, const GeometryValue &) = default;

private:
    std::variant<QRectF, QPointF, QSizeF> value_;
};

} // namespace qw

Q_DECLARE_METATYPE(qw::GeometryValue)
