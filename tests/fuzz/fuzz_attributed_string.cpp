// Stored paragraph text: decoding must never crash, and whatever decodes must survive a second round trip.

#include "platform/text/AttributedStringValueTransformer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<qw::AttributedString> text = qw::AttributedStringValueTransformer::decode(bytes);
    if (!text)
        return 0;
    const std::optional<qw::AttributedString> again =
        qw::AttributedStringValueTransformer::decode(*qw::AttributedStringValueTransformer::encode(*text));
    if (!again || *again != *text)
        __builtin_trap();
    // Exercise the editing paths on whatever came in.
    qw::AttributedString edited = *text;
    edited.fixParagraphStyles(edited.wholeRange());
    edited.replace(qw::TextRange{edited.length() / 2, 1}, QStringLiteral("x\n"));
    (void)edited.runsOf(qw::TextAttributeKey::attachment);
    return 0;
}
