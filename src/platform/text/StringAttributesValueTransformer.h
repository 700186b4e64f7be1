#pragma once

#include "platform/text/ArchiveValueTransformer.h"
#include "platform/text/TextAttributes.h"

namespace qw {

// Stores a dictionary of text attributes ("stringAttributesTransformerName"). Bytes that are a stored
// value but not a readable dictionary print one line with their length to standard output.
class StringAttributesValueTransformer final : public ArchiveValueTransformer<TextAttributes>
{
public:
    static constexpr auto name = ValueTransformerName::stringAttributes;

    static std::optional<QByteArray> encode(const TextAttributes &value);
    static std::optional<TextAttributes> decode(const QByteArray &data);

protected:
    std::optional<QByteArray> encodeValue(const TextAttributes &value) const override { return encode(value); }
    std::optional<TextAttributes> decodeValue(const QByteArray &data) const override { return decode(data); }
};

} // namespace qw
