/*
 * Converts a dictionary of text attributes to sealed bytes and back, both directions using the
 * same type name in the envelope.
 */
#include "platform/text/StringAttributesValueTransformer.h"

#include "platform/text/SealedValue.h"

namespace qw {

std::optional<QByteArray> StringAttributesValueTransformer::encode(const TextAttributes &value)
{
    return SealedValue<TextAttributes>::seal(TextValueCoding::TypeName::textAttributes, value);
}

std::optional<TextAttributes> StringAttributesValueTransformer::decode(const QByteArray &data)
{
    // A sealed value of another type or format gives nothing and prints the line too.
    return SealedValue<TextAttributes>::open(data, TextValueCoding::TypeName::textAttributes,
                                             TextValueCoding::decodeTextAttributes,
                                             "Secure decoding of string attributes failed. Data length: ");
}

} // namespace qw
