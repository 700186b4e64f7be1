/*
 * Keeps the attributes of a text run so that each key with a fixed meaning holds only its own
 * value type. Entries enter the map through set, which asks isAllowed first; merge and
 * withFontAndStyle go through it too. The typed readers all end in valueOf, which looks up the key
 * and checks the stored type. The hash at the end lets tables such as those of the text encoder
 * find an equal dictionary quickly.
 */
#include "platform/text/TextAttributes.h"

#include <QHashFunctions>

namespace qw {

TextAttributes TextAttributes::withFontAndStyle(const Font &font, const ParagraphStyle &style)
{
    TextAttributes attributes;
    attributes.set(QString::fromLatin1(TextAttributeKey::font), font);
    attributes.set(QString::fromLatin1(TextAttributeKey::paragraphStyle), style);
    return attributes;
}

namespace {

template<typename T>
std::optional<T> valueOf(const TextAttributes &attributes, const QString &key)
{
    const TextAttributeValue *value = attributes.value(key);
    if (!value)
        return std::nullopt;
    // The stored type must match exactly, with no conversion: a qint64 1 read through boolValue
    // gives nothing, not true.
    if (const T *typed = std::get_if<T>(value))
        return *typed;
    return std::nullopt;
}

template<typename T>
bool holds(const TextAttributeValue &value)
{
    return std::holds_alternative<T>(value);
}

bool isPlainValue(const TextAttributeValue &value)
{
    return holds<bool>(value) || holds<qint64>(value) || holds<double>(value) || holds<QString>(value);
}

} // namespace

// The pointer leads into the map itself, so it must not be kept across a change to this dictionary
// or beyond its lifetime.
const TextAttributeValue *TextAttributes::value(const QString &key) const
{
    const auto found = values_.constFind(key);
    return found == values_.constEnd() ? nullptr : &found.value();
}

bool TextAttributes::isAllowed(const QString &key, const TextAttributeValue &value)
{
    namespace Key = TextAttributeKey;
    // Keys with a meaning return before the plain-value rule at the end is reached. That is why a
    // bool under "underline" is refused, although a bool is a plain value.
    if (key == QLatin1String(Key::font))
        return holds<Font>(value);
    if (key == QLatin1String(Key::foregroundColor) || key == QLatin1String(Key::backgroundColor))
        return holds<Color>(value);
    if (key == QLatin1String(Key::paragraphStyle))
        return holds<ParagraphStyle>(value);
    if (key == QLatin1String(Key::attachment))
        return holds<TextAttachment>(value);
    if (key == QLatin1String(Key::link))
        return holds<QString>(value);
    if (key == QLatin1String(Key::underline) || key == QLatin1String(Key::strikethrough))
        return holds<qint64>(value);
    if (key == QLatin1String(Key::scaled))
        return holds<bool>(value);
    // Any other key takes a plain value: a number under "custom" passes, a Color there does not,
    // and an empty key is refused whatever it holds.
    return !key.isEmpty() && isPlainValue(value);
}

bool TextAttributes::set(const QString &key, TextAttributeValue value)
{
    // Checked before the value is moved away. On refusal the map is untouched, so an earlier value
    // under the key remains.
    if (!isAllowed(key, value))
        return false;
    values_.insert(key, std::move(value));
    return true;
}

void TextAttributes::merge(const TextAttributes &other)
{
    // Where both dictionaries have a key, the other's value replaces this one's; keys found only
    // here stay.
    for (auto [key, value] : other)
        set(key, value);
}

std::optional<Font> TextAttributes::font() const
{
    return valueOf<Font>(*this, TextAttributeKey::font);
}

std::optional<Color> TextAttributes::foregroundColor() const
{
    return valueOf<Color>(*this, TextAttributeKey::foregroundColor);
}

std::optional<Color> TextAttributes::backgroundColor() const
{
    return valueOf<Color>(*this, TextAttributeKey::backgroundColor);
}

std::optional<ParagraphStyle> TextAttributes::paragraphStyle() const
{
    return valueOf<ParagraphStyle>(*this, TextAttributeKey::paragraphStyle);
}

std::optional<QString> TextAttributes::link() const
{
    return valueOf<QString>(*this, TextAttributeKey::link);
}

std::optional<TextAttachment> TextAttributes::attachment() const
{
    return valueOf<TextAttachment>(*this, TextAttributeKey::attachment);
}

std::optional<bool> TextAttributes::boolValue(const QString &key) const
{
    return valueOf<bool>(*this, key);
}

std::optional<qint64> TextAttributes::integerValue(const QString &key) const
{
    return valueOf<qint64>(*this, key);
}

std::optional<QString> TextAttributes::stringValue(const QString &key) const
{
    return valueOf<QString>(*this, key);
}

namespace {

// Hashes what tells values apart cheaply; values that are equal agree on all of it. An attachment's
// contents are left out: they may be a whole file, and its kind, names and object tell most apart.
struct AttributeValueHash
{
    size_t seed;
    size_t operator()(bool value) const { return ::qHash(int(value), seed); }
    size_t operator()(qint64 value) const { return ::qHash(value, seed); }
    size_t operator()(double value) const { return hashOfNumber(value, seed); }
    size_t operator()(const QString &value) const { return qHash(value, seed); }
    size_t operator()(const Font &font) const
    {
        return qHashMulti(seed, font.family(), hashOfNumber(font.pointSize()), int(font.weight()), int(font.isItalic()));
    }
    size_t operator()(const Color &color) const
    {
        return qHashMulti(seed, hashOfNumber(color.red()), hashOfNumber(color.green()), hashOfNumber(color.blue()),
                          hashOfNumber(color.alpha()));
    }
    size_t operator()(const ParagraphStyle &style) const { return qHash(style, seed); }
    size_t operator()(const TextAttachment &attachment) const
    {
        // Only the size of the contents is hashed, and the bounds not at all. Two images that
        // differ only in bounds therefore share a hash, and operator== has to tell them apart.
        return qHashMulti(seed, int(attachment.kind()), attachment.objectId(), attachment.filePath(),
                          attachment.preferredFileName(), attachment.contents().size());
    }
};

} // namespace

size_t qHash(const TextAttributes &attributes, size_t seed)
{
    QtPrivate::QHashCombine combine;
    size_t hash = seed;
    // The combined hash depends on the order of the entries. QMap iterates in key order, so equal
    // dictionaries hash alike however they were filled; an empty one gives the seed.
    for (const auto &[key, value] : attributes) {
        hash = combine(hash, qHash(key, seed));
        // The overload is picked by the stored type, so a type added to TextAttributeValue needs
        // its own overload in AttributeValueHash.
        hash = combine(hash, std::visit(AttributeValueHash{seed}, value));
    }
    return hash;
}

} // namespace qw
