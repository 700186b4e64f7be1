#pragma once

#include "platform/text/TextValueCoding.h"

#include <QByteArray>

#include <cstdio>
#include <optional>

namespace qw {

// The stored form of one rich-text value type: the payload sealed in the versioned envelope, and opened again
// with every check. Decoding does not say why it failed, except through the optional failure line: it is
// printed (followed by the byte count) for bytes that are a stored value but not a readable value of this
// type, never for bytes that are not a stored value at all, nor for empty bytes.
template<typename T>
struct SealedValue
{
    static QByteArray seal(const char *typeName, const T &value)
    {
        return TextValueCoding::seal(QString::fromLatin1(typeName), TextValueCoding::encode(value));
    }

    template<typename Decode>
    static std::optional<T> open(const QByteArray &data, const char *typeName, Decode decode,
                                 const char *failureLine = nullptr)
    {
        const std::optional<TextValueCoding::Envelope> envelope = TextValueCoding::open(data);
        if (!envelope)
            return std::nullopt;
        std::optional<T> value;
        if (envelope->format == TextValueCoding::formatVersion && envelope->type == QLatin1String(typeName))
            value = decode(envelope->value);
        if (!value && failureLine) {
            std::printf("%s%lld\n", failureLine, static_cast<long long>(data.size()));
            std::fflush(stdout);
        }
        return value;
    }
};

} // namespace qw
