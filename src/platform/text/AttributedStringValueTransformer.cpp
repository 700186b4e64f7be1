/*
 * Converts attributed strings to stored bytes and back: encode() seals in the compact text format,
 * while decode() tries that format first and hands the bytes to SealedValue's more general opener
 * when it yields nothing.
 */
#include "platform/text/AttributedStringValueTransformer.h"

#include "platform/text/SealedValue.h"

namespace qw {

std::optional<QByteArray> AttributedStringValueTransformer::encode(const AttributedString &value)
{
    return SealedValue<AttributedString>::seal(TextValueCoding::TypeName::attributedString, value,
                                               TextValueCoding::compactTextFormat);
}

std::optional<AttributedString> AttributedStringValueTransformer::decode(const QByteArray &data)
{
    // An empty result is not yet a failure here: the same bytes go on to openAnyFormat().
    if (std::optional<AttributedString> text = TextValueCoding::openCompactText(data))
        return text;
    return SealedValue<AttributedString>::openAnyFormat(data, TextValueCoding::TypeName::attributedString,
                                                        TextValueCoding::decodeAttributedString,
                                                        "Secure decoding of an attributed string failed. Data length: ");
}

} // namespace qw
