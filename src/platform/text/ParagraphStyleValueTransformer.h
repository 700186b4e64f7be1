/*
 * Makes paragraph styles storable through the common archive transformer interface, with static
 * functions for callers that have no transformer object.
 */
#pragma once

#include "platform/text/ArchiveValueTransformer.h"
#include "platform/text/ParagraphStyle.h"

namespace qw {

// Stores a ParagraphStyle ("paragraphStyleTransformerName").
class ParagraphStyleValueTransformer final : public ArchiveValueTransformer<ParagraphStyle>
{
public:
    static constexpr auto name = ValueTransformerName::paragraphStyle;

    static std::optional<QByteArray> encode(const ParagraphStyle &value);
    static std::optional<ParagraphStyle> decode(const QByteArray &data);

protected:
    // The overrides add nothing of their own; a change to the stored form belongs in the static
    // pair.
    std::optional<QByteArray> encodeValue(const ParagraphStyle &value) const override { return encode(value); }
    std::optional<ParagraphStyle> decodeValue(const QByteArray &data) const override { return decode(data); }
};

} // namespace qw
