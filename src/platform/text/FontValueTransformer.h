/*
 * Binds the static Font encoding to the virtual interface of the archive transformers.
 */
#pragma once

#include "platform/text/ArchiveValueTransformer.h"
#include "platform/text/Font.h"

namespace qw {

// Stores a Font ("fontTransformerName").
class FontValueTransformer final : public ArchiveValueTransformer<Font>
{
public:
    static constexpr auto name = ValueTransformerName::font;

    static std::optional<QByteArray> encode(const Font &value);
    static std::optional<Font> decode(const QByteArray &data);

protected:
    // Both overrides only forward, so a call through the base class gives the same result as the
    // static functions.
    std::optional<QByteArray> encodeValue(const Font &value) const override { return encode(value); }
    std::optional<Font> decodeValue(const QByteArray &data) const override { return decode(data); }
};

} // namespace qw
