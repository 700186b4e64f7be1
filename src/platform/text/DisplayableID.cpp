/*
 * Writes a DisplayableID as compact JSON and reads it back, and supplies its hash. Reading goes
 * from a size check through the JSON parser to two field readers, parseUuidString and
 * typeFromJson, and one refusal refuses the whole value. A malformed UUID is refused, whereas an
 * integer type outside the known range is kept as none.
 */
#include "platform/text/DisplayableID.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace qw {

namespace {

// A DisplayableID's JSON is tens of bytes; readers allow generous whitespace but nothing unbounded.
constexpr qsizetype maxJsonBytes = 64 * 1024;
// 32 hexadecimal digits and 4 hyphens.
constexpr int uuidStringLength = 36;

bool isHexDigit(QChar character)
{
    return (character >= u'0' && character <= u'9') || (character >= u'a' && character <= u'f')
           || (character >= u'A' && character <= u'F');
}

// The kind for a JSON number that is an integer; nothing for a fractional or non-number value.
std::optional<DisplayableType> typeFromJson(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    // The range is tested on the double because casting one too large for long long is undefined.
    // So 13, -1 and 1e300 all read as none, while 2.5 was already refused above.
    if (number < 0.0 || number > double(rawValue(DisplayableType::none)))
        return DisplayableType::none;
    return displayableTypeFromRawValue(static_cast<long long>(number)).value_or(DisplayableType::none);
}

} // namespace

QString DisplayableID::uuidString(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> DisplayableID::parseUuidString(QStringView text)
{
    if (text.size() != uuidStringLength)
        return std::nullopt;
    for (int i = 0; i < uuidStringLength; ++i) {
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        // The groups have 8, 4, 4, 4 and 12 digits, which puts the hyphens at 8, 13, 18 and 23.
        if (hyphenPlace ? text[i] != u'-' : !isHexDigit(text[i]))
            return std::nullopt;
    }
    // QUuid::fromString answers bad text with a null UUID, the same result as for 32 zeros, so the
    // form is checked beforehand.
    return QUuid::fromString(text);
}

QByteArray DisplayableID::toJson() const
{
    return QByteArrayLiteral("{\"id\":\"") + uuidString(id_).toLatin1() + QByteArrayLiteral("\",\"type\":")
           + QByteArray::number(rawValue(type_)) + '}';
}

std::optional<DisplayableID> DisplayableID::fromJson(const QByteArray &json)
{
    if (json.isEmpty() || json.size() > maxJsonBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue id = object.value(QLatin1String("id"));
    if (!id.isString())
        return std::nullopt;
    const std::optional<QUuid> uuid = parseUuidString(id.toString());
    // A missing "type" yields an undefined QJsonValue, which typeFromJson refuses because it is
    // not a number.
    const std::optional<DisplayableType> type = typeFromJson(object.value(QLatin1String("type")));
    if (!uuid || !type)
        return std::nullopt;
    return DisplayableID(*uuid, *type);
}

size_t qHash(const DisplayableID &key, size_t seed) noexcept
{
    // Covers the same two fields as operator==, so equal keys hash alike under one seed.
    return qHashMulti(seed, key.id(), rawValue(key.type()));
}

} // namespace qw
