/*
 * Turns a Font into sealed bytes and back; both directions pass the same type name, and an empty
 * optional passes through to the caller.
 */
#include "platform/text/FontValueTransformer.h"

#include "platform/text/SealedValue.h"

namespace qw {

std::optional<QByteArray> FontValueTransformer::encode(const Font &value)
{
    return SealedValue<Font>::seal(TextValueCoding::TypeName::font, value);
}

std::optional<Font> FontValueTransformer::decode(const QByteArray &data)
{
    return SealedValue<Font>::open(data, TextValueCoding::TypeName::font, TextValueCoding::decodeFont);
}

} // namespace qw
