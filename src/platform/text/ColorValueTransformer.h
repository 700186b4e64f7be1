/*
 * Joins the static Color coding functions to the virtual hooks of ArchiveValueTransformer. The
 * hooks only forward, so a call by concrete type and one through the base class give the same
 * result.
 */
#pragma once

#include "platform/text/ArchiveValueTransformer.h"
#include "platform/text/Color.h"

namespace qw {

// Stores a Color ("colorTransformerName").
class ColorValueTransformer final : public ArchiveValueTransformer<Color>
{
public:
    static constexpr auto name = ValueTransformerName::color;

    static std::optional<QByteArray> encode(const Color &value);
    static std::optional<Color> decode(const QByteArray &data);

protected:
    std::optional<QByteArray> encodeValue(const Color &value) const override { return encode(value); }
    std::optional<Color> decodeValue(const QByteArray &data) const override { return decode(data); }
};

} // namespace qw
