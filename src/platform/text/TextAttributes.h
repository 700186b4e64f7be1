#pragma once

#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace qw {

// The keys of rich-text attributes that the application gives a meaning. Other keys may hold plain values
// (Boolean, integer, number or string), such as the placeholder keys of the text system.
namespace TextAttributeKey {
inline constexpr auto font = "font";                       // Font
inline constexpr auto foregroundColor = "foregroundColor"; // Color
inline constexpr auto backgroundColor = "backgroundColor"; // Color
inline constexpr auto paragraphStyle = "paragraphStyle";   // ParagraphStyle
inline constexpr auto link = "link";                       // string: a URL
inline constexpr auto attachment = "attachment";           // TextAttachment, on U+FFFC
inline constexpr auto underline = "underline";             // integer: the underline style, 0 none, 1 single
inline constexpr auto strikethrough = "strikethrough";     // integer: the strikethrough style, 0 none, 1 single
// Boolean over a whole text: true while the text's fonts are scaled for display, false when stored.
inline constexpr auto scaled = "scaled";
} // namespace TextAttributeKey

// One attribute value. Plain values serve any key; the four value types only their own keys.
using TextAttributeValue =
    std::variant<bool, qint64, double, QString, Font, Color, ParagraphStyle, TextAttachment>;

// The attributes of one run of rich text: a dictionary from key to value.
class TextAttributes
{
public:
    TextAttributes() = default;

    // The two attributes every run of exported text carries: a font and a paragraph style.
    static TextAttributes withFontAndStyle(const Font &font, const ParagraphStyle &style);

    bool isEmpty() const { return values_.isEmpty(); }
    qsizetype size() const { return values_.size(); }
    QStringList keys() const { return values_.keys(); }
    bool contains(const QString &key) const { return values_.contains(key); }
    // The value under the key, or nullptr.
    const TextAttributeValue *value(const QString &key) const;

    // Sets a value; a value of the wrong type for a key the application gives a meaning is refused (false).
    bool set(const QString &key, TextAttributeValue value);
    void remove(const QString &key) { values_.remove(key); }
    // Sets every entry of the other dictionary (refusing those of the wrong type, as set does).
    void merge(const TextAttributes &other);

    // Typed readers: the value when the key holds one of that type.
    std::optional<Font> font() const;
    std::optional<Color> foregroundColor() const;
    std::optional<Color> backgroundColor() const;
    std::optional<ParagraphStyle> paragraphStyle() const;
    std::optional<QString> link() const;
    std::optional<TextAttachment> attachment() const;
    std::optional<bool> boolValue(const QString &key) const;
    std::optional<qint64> integerValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;

    // Whether a value of this type may stand under this key.
    static bool isAllowed(const QString &key, const TextAttributeValue &value);

    auto begin() const { return values_.constKeyValueBegin(); }
    auto end() const { return values_.constKeyValueEnd(); }

    friend bool operator==(const TextAttributes &, const TextAttributes &) = default;

private:
    QMap<QString, TextAttributeValue> values_;
};

// Equal sets hash alike, so tables of attribute sets can find one again without comparing it with each entry.
size_t qHash(const TextAttributes &attributes, size_t seed = 0);

} // namespace qw

Q_DECLARE_METATYPE(qw::TextAttributes)
