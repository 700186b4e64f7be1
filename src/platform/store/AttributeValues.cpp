/*
 * Moves attribute values between three forms: what a caller hands in, the canonical form in memory
 * and the form SQLite stores. coerceAttributeValue does the checking and narrowing, and
 * storageValue then converts its result without checking again. readAttributeColumn goes from the
 * file back to the canonical form, applying the integer ranges once more because a file can hold
 * anything. An invalid QVariant stands for an absent value throughout, and sameAttributeValue
 * compares canonical values on that basis.
 */
#include "platform/store/AttributeValues.h"

#include "platform/WellFormedText.h"
#include "platform/store/SqliteStatement.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qw {

namespace {

// A QVariant can have a type and still be null, so both tests are needed to catch every form of
// absence.
bool isAbsent(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

bool isFloating(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// An integer of the range [minimum, maximum], fractions truncated toward zero.
bool toClampedInteger(const QVariant &value, qint64 minimum, qint64 maximum, qint64 *result)
{
    // Floating values take their own path so that the fraction is cut toward zero: for Int16, -2.9
    // becomes -2 and 40000.7 becomes 32767.
    if (isFloating(value)) {
        const double number = std::trunc(value.toDouble());
        // NaN has no place in a range, and both comparisons below would be false for it, leaving
        // an undefined cast. Infinities are clamped to the nearest end.
        if (std::isnan(number))
            return false;
        *result = number <= static_cast<double>(minimum)   ? minimum
                  : number >= static_cast<double>(maximum) ? maximum
                                                           : static_cast<qint64>(number);
        return true;
    }
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok) {
        // Text such as "3.7" is no integer but does parse as a double. It goes round once more as
        // a floating value and gives 3; text that is no number at all fails.
        const double fraction = value.toDouble(&ok);
        if (!ok)
            return false;
        return toClampedInteger(QVariant(fraction), minimum, maximum, result);
    }
    *result = std::clamp(number, minimum, maximum);
    return true;
}

// The default case serves Int64, whose range is the full qint64, so clamping leaves such values
// unchanged.
std::pair<qint64, qint64> integerRange(AttributeType type)
{
    switch (type) {
    case AttributeType::Int16:
        return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case AttributeType::Int32:
        return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    default:
        return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    }
}

// Int16 and Int32 are held as int and Int64 as qint64, both when set and when read from the file.
// The narrowing cast loses nothing because callers clamp to integerRange first.
QVariant integerValue(AttributeType type, qint64 number)
{
    return type == AttributeType::Int64 ? QVariant(number) : QVariant(static_cast<int>(number));
}

} // namespace

bool coerceAttributeValue(AttributeType type, const QVariant &value, QVariant *converted)
{
    // Absence is accepted for every type and becomes an invalid QVariant. Whether the attribute is
    // optional is not looked at here.
    if (isAbsent(value)) {
        *converted = QVariant();
        return true;
    }
    switch (type) {
    // Accepts a QUuid, its 16 raw bytes as storageValue writes them, or its text form. Byte arrays
    // of another length are refused.
    case AttributeType::UUID: {
        QUuid uuid;
        if (value.typeId() == QMetaType::QUuid)
            uuid = value.toUuid();
        else if (value.typeId() == QMetaType::QByteArray && value.toByteArray().size() == 16)
            uuid = QUuid::fromRfc4122(value.toByteArray());
        else if (value.typeId() == QMetaType::QString)
            uuid = QUuid::fromString(value.toString());
        else
            return false;
        // QUuid::fromString reports text it cannot parse by returning the null UUID, so this test
        // is what detects the failure.
        if (uuid.isNull() && value.typeId() == QMetaType::QString)
            return false;
        *converted = QVariant::fromValue(uuid);
        return true;
    }
    case AttributeType::String:
        if (!value.canConvert<QString>())
            return false;
        *converted = withLoneSurrogatesReplaced(value.toString());
        return true;
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64: {
        const auto [minimum, maximum] = integerRange(type);
        qint64 number = 0;
        if (!toClampedInteger(value, minimum, maximum, &number))
            return false;
        *converted = integerValue(type, number);
        return true;
    }
    case AttributeType::Double: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // The flag depends on the content, so text that is not a number is refused. The canConvert
        // tests for String and Bool look only at the type of the value.
        if (!ok)
            return false;
        *converted = number;
        return true;
    }
    case AttributeType::Bool:
        if (!value.canConvert<bool>())
            return false;
        *converted = value.toBool();
        return true;
    case AttributeType::Date: {
        QDateTime date;
        if (value.typeId() == QMetaType::QDateTime)
            date = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            date = value.toDate().startOfDay(Qt::UTC);
        else
            return false;
        if (!date.isValid())
            return false;
        // Milliseconds are what the file keeps, so memory keeps no more than that either.
        *converted = QDateTime::fromMSecsSinceEpoch(date.toMSecsSinceEpoch(), Qt::UTC);
        return true;
    }
    case AttributeType::Binary:
    case AttributeType::Transformable:
        // No conversion is tried: text has to be turned into bytes by the caller.
        if (value.typeId() != QMetaType::QByteArray)
            return false;
        *converted = value.toByteArray();
        return true;
    }
    return false;
}

// Expects a value that coerceAttributeValue produced. UUIDs become 16 bytes, Booleans 1 or 0, and
// dates milliseconds since the epoch: midnight UTC on 2 January 1970 is stored as 86400000.
QVariant storageValue(AttributeType type, const QVariant &value)
{
    if (isAbsent(value))
        return QVariant();
    switch (type) {
    case AttributeType::UUID:
        return value.toUuid().toRfc4122();
    case AttributeType::String:
        return value.toString();
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64:
        return value.toLongLong();
    case AttributeType::Double:
        return value.toDouble();
    case AttributeType::Bool:
        return qint64(value.toBool() ? 1 : 0);
    case AttributeType::Date:
        return value.toDateTime().toMSecsSinceEpoch();
    case AttributeType::Binary:
    case AttributeType::Transformable:
        return value.toByteArray();
    }
    return QVariant();
}

QVariant readAttributeColumn(const SqliteStatement &row, int column, AttributeType type)
{
    if (row.columnIsNull(column))
        return QVariant();
    switch (type) {
    case AttributeType::UUID: {
        const QByteArrayView bytes = row.columnBytes(column);
        // fromRfc4122 needs exactly 16 bytes, so a column of any other length reads as absent.
        return bytes.size() == 16 ? QVariant::fromValue(QUuid::fromRfc4122(bytes)) : QVariant();
    }
    case AttributeType::String:
        return row.columnText(column);
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64: {
        const auto [minimum, maximum] = integerRange(type);
        // The column can hold more than the attribute's type allows. A stored 70000 reads as 32767
        // for an Int16; a bare cast could give an unrelated number.
        return integerValue(type, std::clamp(row.columnInt64(column), minimum, maximum));
    }
    case AttributeType::Double:
        return row.columnDouble(column);
    case AttributeType::Bool:
        return row.columnInt64(column) != 0;
    case AttributeType::Date: {
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(row.columnInt64(column), Qt::UTC);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case AttributeType::Binary:
    case AttributeType::Transformable:
        return row.columnBlob(column);
    }
    return QVariant();
}

// Validity is settled first, so two absent values are equal and an absent one differs from 0 or an
// empty string.
bool sameAttributeValue(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return a == b;
}

} // namespace qw
