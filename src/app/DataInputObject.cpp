/*
 * Stores a number and a pair of flags, and announces a value only when it differs from the stored
 * one. Keyed writes go through the same setters as typed ones, and both flag setters end in
 * setOptions, which writes the pair together.
 */
#include "app/DataInputObject.h"

#include <cmath>
#include <cstdlib>

#include <locale.h>

namespace qw {

namespace {

// strtod follows the process locale (which the application sets from the environment), so the C
// locale is asked for explicitly.
locale_t cNumericLocale()
{
    // Made on the first call and kept for the life of the process, so parsing does not create a
    // locale each time.
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool isBoolConvertible(const QVariant &value)
{
    // Null is refused because toBool would read it as false and flip the pair. The test looks at
    // the type, not the content: the strings "0" and "false" give false, other non-empty text
    // gives true.
    return value.isValid() && !value.isNull() && value.canConvert<bool>();
}

} // namespace

DataInputObject::DataInputObject(QObject *parent) : QObject(parent) {}

void DataInputObject::setValue1(double value)
{
    if (value == value1_)
        return;
    value1_ = value;
    emit value1Changed(value);
}

void DataInputObject::setBoolValue1(bool value)
{
    // On a fresh object, passing false here gives false and true, and only boolValue2Changed goes
    // out.
    setOptions(value, !value);
}

void DataInputObject::setBoolValue2(bool value)
{
    setOptions(!value, value);
}

void DataInputObject::setOptions(bool boolValue1, bool boolValue2)
{
    // Both are stored before either change is announced, so an observer never sees the pair equal.
    const bool firstChanged = boolValue1 != boolValue1_;
    const bool secondChanged = boolValue2 != boolValue2_;
    boolValue1_ = boolValue1;
    boolValue2_ = boolValue2;
    if (firstChanged)
        emit boolValue1Changed(boolValue1);
    if (secondChanged)
        emit boolValue2Changed(boolValue2);
}

QVariant DataInputObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("value1"))
        return value1_;
    if (key == QLatin1String("boolValue1"))
        return boolValue1_;
    if (key == QLatin1String("boolValue2"))
        return boolValue2_;
    return {};
}

bool DataInputObject::setValueForKey(const QString &key, const QVariant &value)
{
    if (key == QLatin1String("value1")) {
        // A number handed over as a double is ignored too. The result says only that the key is
        // known, not that the value was taken.
        if (value.typeId() == QMetaType::QString) {
            if (const std::optional<double> number = parseNumber(value.toString()))
                setValue1(*number);
        }
        return true;
    }
    if (key == QLatin1String("boolValue1")) {
        if (isBoolConvertible(value))
            setBoolValue1(value.toBool());
        return true;
    }
    if (key == QLatin1String("boolValue2")) {
        if (isBoolConvertible(value))
            setBoolValue2(value.toBool());
        return true;
    }
    return false;
}

std::optional<double> DataInputObject::parseNumber(const QString &text)
{
    // strtod would skip leading blanks by itself, so they are refused before it runs.
    if (text.isEmpty() || text.front().isSpace())
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    char *end = nullptr;
    const double number = strtod_l(bytes.constData(), &end, cNumericLocale());
    // The end must be the last byte: "2.5x" stops after three of four. strtod also accepts "inf"
    // and "nan" and turns "1e999" into infinity, which the second test refuses.
    if (end != bytes.constData() + bytes.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace qw

#include "moc_DataInputObject.cpp"
