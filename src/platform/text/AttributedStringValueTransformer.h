#pragma once

#include "platform/text/ArchiveValueTransformer.h"
#include "platform/text/AttributedString.h"

namespace qw {

// Stores rich text with its attachments ("attributedStringTransformerName"). Bytes that are a stored value
// but not a readable attributed string print one line with their length to standard output.
class AttributedStringValueTransformer final : public ArchiveValueTransformer<AttributedString>
{
public:
    static constexpr auto name = ValueTransformerName::attributedString;

    static std::optional<QByteArray> encode(const AttributedString &value);
    static std::optional<AttributedString> decode(const QByteArray &data);

protected:
    std::optional<QByteArray> encodeValue(const AttributedString &value) const override { return encode(value); }
    std::optional<AttributedString> decodeValue(const QByteArray &data) const override { return decode(data); }
};

} // namespace qw
