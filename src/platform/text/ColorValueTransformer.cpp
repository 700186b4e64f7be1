/*
 * Seals a Color into bytes and opens them again through SealedValue; both directions must name the
 * same type, TypeName::color, and decodeColor rebuilds the value.
 */
#include "platform/text/ColorValueTransformer.h"

#include "platform/text/SealedValue.h"

namespace qw {

std::optional<QByteArray> ColorValueTransformer::encode(const Color &value)
{
    return SealedValue<Color>::seal(TextValueCoding::TypeName::color, value);
}

std::optional<Color> ColorValueTransformer::decode(const QByteArray &data)
{
    return SealedValue<Color>::open(data, TextValueCoding::TypeName::color, TextValueCoding::decodeColor);
}

} // namespace qw
