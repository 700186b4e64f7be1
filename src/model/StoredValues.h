#pragma once

#include "platform/text/ValueTransformerRegistry.h"

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace qw::storedvalues {

// Reads a value of type T from stored bytes through the transformer registered under `transformerName`.
// Nothing when there are no bytes, the transformer is not registered, or the bytes do not decode to a T.
template<typename T>
std::optional<T> decode(const QVariant &bytes, const char *transformerName)
{
    if (bytes.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const ValueTransformer *transformer = ValueTransformerRegistry::standard().find(QString::fromLatin1(transformerName));
    if (!transformer)
        return std::nullopt;
    const QVariant decoded = transformer->reverseTransformedValue(bytes);
    if (!decoded.isValid() || decoded.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return decoded.value<T>();
}

// The stored bytes of `value`, or an invalid QVariant (an absent value) when it cannot be transformed.
template<typename T>
QVariant encode(const T &value, const char *transformerName)
{
    const ValueTransformer *transformer = ValueTransformerRegistry::standard().find(QString::fromLatin1(transformerName));
    if (!transformer)
        return {};
    const std::optional<QByteArray> bytes = transformer->transformedValue(QVariant::fromValue(value));
    return bytes ? QVariant(*bytes) : QVariant();
}

} // namespace qw::storedvalues
