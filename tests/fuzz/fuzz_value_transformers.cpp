// The stored forms of colours, fonts, paragraph styles, geometry values and attribute dictionaries. The first
// byte picks the transformer; every value that decodes must come back equal after a second round trip.

#include "platform/text/ColorValueTransformer.h"
#include "platform/text/FontValueTransformer.h"
#include "platform/text/GeometryValueTransformer.h"
#include "platform/text/ParagraphStyleValueTransformer.h"
#include "platform/text/StringAttributesValueTransformer.h"

#include <cstddef>
#include <cstdint>

namespace {

template<typename Transformer>
void roundTrip(const QByteArray &bytes)
{
    const auto value = Transformer::decode(bytes);
    if (!value)
        return;
    const auto encoded = Transformer::encode(*value);
    if (!encoded)
        __builtin_trap();
    const auto again = Transformer::decode(*encoded);
    if (!again || !(*again == *value))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 5) {
    case 0: roundTrip<qw::ColorValueTransformer>(bytes); break;
    case 1: roundTrip<qw::FontValueTransformer>(bytes); break;
    case 2: roundTrip<qw::ParagraphStyleValueTransformer>(bytes); break;
    case 3: roundTrip<qw::GeometryValueTransformer>(bytes); break;
    default: roundTrip<qw::StringAttributesValueTransformer>(bytes); break;
    }
    return 0;
}
