#pragma once

#include "platform/text/ArchiveValueTransformer.h"
#include "platform/text/GeometryValue.h"

namespace qw {

// Stores a point, size or rectangle ("nsvalueTransformerName"), such as an item's frame.
class GeometryValueTransformer final : public ArchiveValueTransformer<GeometryValue>
{
public:
    static constexpr auto name = ValueTransformerName::geometryValue;

    static std::optional<QByteArray> encode(const GeometryValue &value);
    static std::optional<GeometryValue> decode(const QByteArray &data);

protected:
    std::optional<QByteArray> encodeValue(const GeometryValue &value) const override { return encode(value); }
    std::optional<GeometryValue> decodeValue(const QByteArray &data) const override { return decode(data); }
};

} // namespace qw
