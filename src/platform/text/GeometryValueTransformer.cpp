/*
 * Seals a boxed point, size or rectangle under one shared type name, whichever kind it holds, and
 * opens it again with the geometry decoder.
 */
#include "platform/text/GeometryValueTransformer.h"

#include "platform/text/SealedValue.h"

namespace qw {

std::optional<QByteArray> GeometryValueTransformer::encode(const GeometryValue &value)
{
    return SealedValue<GeometryValue>::seal(TextValueCoding::TypeName::geometryValue, value);
}

std::optional<GeometryValue> GeometryValueTransformer::decode(const QByteArray &data)
{
    // The type name must match the one used in encode.
    return SealedValue<GeometryValue>::open(data, TextValueCoding::TypeName::geometryValue,
                                            TextValueCoding::decodeGeometryValue);
}

} // namespace qw
