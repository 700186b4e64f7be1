#pragma once

#include "platform/text/ValueTransformer.h"

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace qw {

// The common frame of the transformers that store one value type as bytes: the type checks of both
// directions, around the value type's own encoder and decoder.
template<typename T>
class ArchiveValueTransformer : public ValueTransformer
{
public:
    QMetaType valueType() const override { return QMetaType::fromType<T>(); }

    std::optional<QByteArray> transformedValue(const QVariant &value) const override
    {
        if (value.metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return encodeValue(value.value<T>());
    }

    QVariant reverseTransformedValue(const QVariant &data) const override
    {
        if (data.metaType() != QMetaType::fromType<QByteArray>())
            return {};
        const std::optional<T> value = decodeValue(data.toByteArray());
        return value ? QVariant::fromValue(*value) : QVariant();
    }

protected:
    virtual std::optional<QByteArray> encodeValue(const T &value) const = 0;
    virtual std::optional<T> decodeValue(const QByteArray &data) const = 0;
};

} // namespace qw
