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
    static QByteArray seal(const char *typeName, const T &value, int format = TextValueCoding::formatVersion)
    {
        return TextValueCoding::seal(QString::fromLatin1(typeName), TextValueCoding::encode(value), format);
    }

    // Opens a value of the one format most types have: `decode` reads its payload.
    template<typename Decode>
    static std::optional<T> open(const QByteArray &data, const char *typeName, Decode decode,
                                 const char *failureLine = nullptr)
    {
        const auto decodeIfCurrent = [&decode](const QCborValue &payload, qint64 format) -> std::optional<T> {
            return format == TextValueCoding::formatVersion ? decode(payload) : std::nullopt;
        };
        return openAnyFormat(data, typeName, decodeIfCurrent, failureLine);
    }

    // Opens a value of a type with several formats: `decode` reads a payload given with its format.
    template<typename Decode>
    static std::optional<T> openAnyFormat(const QByteArray &data, const char *typeName, Decode decode,
                                          const char *failureLine = nullptr)
    {
        const std::optional<TextValueCoding::Envelope> envelope = TextValueCoding::open(data);
        if (!envelope)
            return std::nullopt;
        std::optional<T> value;
        if (envelope->type == QLatin1String(typeName))
            value = decode(envelope->value, envelope->format);
        if (!value && failureLine) {
            std::printf("%s%lld\n", failureLine, static_cast<long long>(data.size()));
            std::fflush(stdout);
        }
        return value;
    }
};

} // namespace qw
