#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QVariant>

#include <optional>

namespace qw {

// The names under which the value transformers are registered and found.
namespace ValueTransformerName {
inline constexpr auto color = "colorTransformerName";
inline constexpr auto font = "fontTransformerName";
inline constexpr auto paragraphStyle = "paragraphStyleTransformerName";
inline constexpr auto geometryValue = "nsvalueTransformerName";
inline constexpr auto attributedString = "attributedStringTransformerName";
inline constexpr auto stringAttributes = "stringAttributesTransformerName";
inline constexpr auto displayableID = "displayableIDTransformerName";
} // namespace ValueTransformerName

// Turns values that a store or the settings cannot hold directly into bytes and back. Transformers hold no
// state and may be used from any thread. No transformer reports an error to its caller: every failure gives
// nothing. Bytes given to reverseTransformedValue() are untrusted.
class ValueTransformer
{
public:
    virtual ~ValueTransformer() = default;

    // The type of the values this transformer takes and gives back (the bytes side is always QByteArray).
    virtual QMetaType valueType() const = 0;
    static bool allowsReverseTransformation() { return true; }

    // The bytes of a value of valueType(); nothing for a null QVariant or a value of any other type.
    virtual std::optional<QByteArray> transformedValue(const QVariant &value) const = 0;
    // The value held by the bytes (a QByteArray in the variant); a null QVariant for anything else.
    virtual QVariant reverseTransformedValue(const QVariant &data) const = 0;
};

} // namespace qw
