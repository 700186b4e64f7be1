/*
 * Wraps one CBOR item and holds it to a closed set of types. Plain values enter through the public
 * constructors, which replace numbers and dates that decoding would refuse; decoded items enter
 * through fromCbor, which checks them with everything nested inside before wrapping. The readers
 * and type() rely on that and look at the outermost item only, handing nested ones on unchecked.
 * Lists and archives recurse through fromCbor and KeyedArchive::fromCborMap, which share one depth
 * count.
 */
#include "platform/archive/ArchiveValue.h"

#include "platform/archive/KeyedArchive.h"

#include <QCborArray>
#include <QCborMap>

#include <cmath>

namespace qw {

namespace {

// fromCbor and isRect refuse infinities and NaN, and one refused item makes the whole archive
// undecodable. Replacing them on the way in keeps what is written readable.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// CBOR has no rectangle type of its own, so the four doubles travel as an array under rectTag, in
// the order toRect reads them back.
QCborValue rectValue(const QRectF &rect)
{
    return QCborValue(QCborTag(ArchiveValue::rectTag),
                      QCborArray{finiteOrZero(rect.x()), finiteOrZero(rect.y()), finiteOrZero(rect.width()),
                                 finiteOrZero(rect.height())});
}

// Checks the full shape and not just the tag, because the item may come from decoded input. toRect
// can then index the four components without further tests.
bool isRect(const QCborValue &value)
{
    if (!value.isTag() || quint64(value.tag()) != ArchiveValue::rectTag)
        return false;
    const QCborValue components = value.taggedValue();
    if (!components.isArray() || components.toArray().size() != 4)
        return false;
    for (const QCborValue &component : components.toArray()) {
        // Integers are refused here too: a component written as the CBOR integer 5 fails, while
        // 5.0 passes. rectValue produces doubles only.
        if (!component.isDouble() || !std::isfinite(component.toDouble()))
            return false;
    }
    return true;
}

} // namespace

ArchiveValue::ArchiveValue(const QString &value) : value_(value) {}
ArchiveValue::ArchiveValue(qint64 value) : value_(value) {}
ArchiveValue::ArchiveValue(double value) : value_(finiteOrZero(value)) {}
ArchiveValue::ArchiveValue(bool value) : value_(value) {}
ArchiveValue::ArchiveValue(const QByteArray &value) : value_(value) {}
ArchiveValue::ArchiveValue(const QDateTime &value)
    : value_(value.isValid() ? value : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))
{
}
ArchiveValue::ArchiveValue(const QUuid &value) : value_(value) {}
ArchiveValue::ArchiveValue(const QRectF &value) : value_(rectValue(value)) {}
ArchiveValue::ArchiveValue(const KeyedArchive &archive) : value_(archive.toCborMap()) {}

ArchiveValue::ArchiveValue(const QList<ArchiveValue> &values)
{
    // The elements are unwrapped to their bare CBOR items, so the list nests as ordinary CBOR and
    // toList wraps each one again.
    QCborArray array;
    for (const ArchiveValue &value : values)
        array.append(value.value_);
    value_ = array;
}

ArchiveValue::Type ArchiveValue::type() const
{
    if (value_.isString())
        return Type::string;
    if (value_.isInteger())
        return Type::integer;
    if (value_.isDouble())
        return Type::real;
    if (value_.isBool())
        return Type::boolean;
    if (value_.isByteArray())
        return Type::bytes;
    if (value_.isDateTime())
        return Type::date;
    if (value_.isUuid())
        return Type::uuid;
    if (value_.isArray())
        return Type::list;
    if (value_.isMap())
        return Type::archive;
    return Type::rect; // the only other value an ArchiveValue can be made of
}

std::optional<QString> ArchiveValue::toString() const
{
    return value_.isString() ? std::optional(value_.toString()) : std::nullopt;
}

// CBOR keeps integers and doubles apart, and so do the readers: a value made from the integer 1
// gives nothing from toReal, and one made from 1.0 gives nothing here.
std::optional<qint64> ArchiveValue::toInteger() const
{
    return value_.isInteger() ? std::optional(value_.toInteger()) : std::nullopt;
}

std::optional<double> ArchiveValue::toReal() const
{
    return value_.isDouble() ? std::optional(value_.toDouble()) : std::nullopt;
}

std::optional<bool> ArchiveValue::toBool() const
{
    return value_.isBool() ? std::optional(value_.toBool()) : std::nullopt;
}

std::optional<QByteArray> ArchiveValue::toBytes() const
{
    return value_.isByteArray() ? std::optional(value_.toByteArray()) : std::nullopt;
}

std::optional<QDateTime> ArchiveValue::toDate() const
{
    return value_.isDateTime() ? std::optional(value_.toDateTime()) : std::nullopt;
}

std::optional<QUuid> ArchiveValue::toUuid() const
{
    return value_.isUuid() ? std::optional(value_.toUuid()) : std::nullopt;
}

std::optional<QRectF> ArchiveValue::toRect() const
{
    if (!isRect(value_))
        return std::nullopt;
    const QCborArray components = value_.taggedValue().toArray();
    return QRectF(components.at(0).toDouble(), components.at(1).toDouble(), components.at(2).toDouble(),
                  components.at(3).toDouble());
}

std::optional<QList<ArchiveValue>> ArchiveValue::toList() const
{
    if (!value_.isArray())
        return std::nullopt;
    QList<ArchiveValue> values;
    // Uses the private constructor, which checks nothing; the elements were already checked along
    // with the list that holds them.
    for (const QCborValue &element : value_.toArray())
        values.append(ArchiveValue(element));
    return values;
}

std::optional<KeyedArchive> ArchiveValue::toArchive() const
{
    if (!value_.isMap())
        return std::nullopt;
    return KeyedArchive::checked(value_.toMap());
}

// Scalars and rectangles are accepted at any depth, since they cannot nest further; only lists and
// maps count against maxDepth. CBOR items outside the allowed types, such as null or an unknown
// tag, fall through to the end and give nothing.
std::optional<ArchiveValue> ArchiveValue::fromCbor(const QCborValue &value, int depth)
{
    if (value.isString() || value.isInteger() || value.isBool() || value.isByteArray() || value.isUuid()
        || isRect(value))
        return ArchiveValue(value);
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? std::optional(ArchiveValue(value)) : std::nullopt;
    if (value.isDateTime())
        return value.toDateTime().isValid() ? std::optional(ArchiveValue(value)) : std::nullopt;
    // With maxDepth 32, a list at depth 31 may still hold scalars at depth 32, but a list or map
    // at depth 32 is refused, even an empty one. This also bounds the recursion.
    if (depth >= maxDepth)
        return std::nullopt;
    if (value.isArray()) {
        for (const QCborValue &element : value.toArray()) {
            if (!fromCbor(element, depth + 1))
                return std::nullopt;
        }
        return ArchiveValue(value);
    }
    // The depth is passed on unchanged because fromCborMap adds the 1 for its entries itself;
    // adding it here as well would count each map twice.
    if (value.isMap() && KeyedArchive::fromCborMap(value.toMap(), depth))
        return ArchiveValue(value);
    return std::nullopt;
}

} // namespace qw
