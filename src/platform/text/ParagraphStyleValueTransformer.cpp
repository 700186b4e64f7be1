/*
 * Seals a paragraph style into bytes and opens it again, handing SealedValue the type name and,
 * for reading, the function that decodes the style.
 */
#include "platform/text/ParagraphStyleValueTransformer.h"

#include "platform/text/SealedValue.h"

namespace qw {

std::optional<QByteArray> ParagraphStyleValueTransformer::encode(const ParagraphStyle &value)
{
    return SealedValue<ParagraphStyle>::seal(TextValueCoding::TypeName::paragraphStyle, value);
}

std::optional<ParagraphStyle> ParagraphStyleValueTransformer::decode(const QByteArray &data)
{
    // An empty optional is passed on, not replaced by a default style.
    return SealedValue<ParagraphStyle>::open(data, TextValueCoding::TypeName::paragraphStyle,
                                             TextValueCoding::decodeParagraphStyle);
}

} // namespace qw
