/*
 * Looks a key up in the QSettings store first and in the registered defaults second, then converts
 * the QVariant found to the type the caller asked for. The typed getters go through value(), which
 * locks the mutex, and hand its copy to the conversion helpers after the lock is released. Writers
 * change the store or the defaults under the same mutex and emit valueChanged only once it is
 * free, so a directly connected slot can read the settings again without deadlocking.
 */
#include "platform/UserDefaults.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace qw {

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

// Reads a number out of what the INI file or a caller stored: numbers, booleans and numeric text.
std::optional<double> numberFrom(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    if (isNumber(value))
        return value.toDouble();
    if (!isText(value))
        return std::nullopt;
    // Text such as " 2.5 " reads as 2.5; text that parses to infinity or NaN is rejected below
    // like any other non-number.
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return 1.0;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return 0.0;
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

qint64 integerFrom(const QVariant &value)
{
    // Integers keep their full range; other numbers are truncated towards zero and clamped.
    if (isNumber(value) && value.metaType().id() != QMetaType::Double
        && value.metaType().id() != QMetaType::Float)
        return value.toLongLong();
    // Whole-number text is parsed directly because a double holds integers exactly only up to
    // 2^53: "9007199254740993" would lose its last digit. Text like "-3.7" fails here and goes
    // through numberFrom, ending as -3.
    if (isText(value)) {
        bool ok = false;
        const qint64 integer = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return integer;
    }
    const std::optional<double> number = numberFrom(value);
    if (!number)
        return 0;
    // The maximum, 2^63 - 1, rounds up to 2^63 as a double, so the test must be >=: a value equal
    // to it no longer fits and the cast would be undefined.
    constexpr double largest = static_cast<double>(std::numeric_limits<qint64>::max());
    constexpr double smallest = static_cast<double>(std::numeric_limits<qint64>::min());
    if (*number >= largest)
        return std::numeric_limits<qint64>::max();
    if (*number <= smallest)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(*number));
}

bool boolFrom(const QVariant &value)
{
    // Only "yes" and "no" need handling here; other text goes to numberFrom, so "true" and "2"
    // give true, while "0.0" and unreadable text give false.
    if (isText(value)) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
            return false;
    }
    const std::optional<double> number = numberFrom(value);
    return number && *number != 0.0;
}

} // namespace

UserDefaults &UserDefaults::standard()
{
    // Built on the first call, so the application and organization names must be set before then
    // for QSettings to pick them up.
    static UserDefaults defaults(std::make_unique<QSettings>());
    return defaults;
}

UserDefaults::UserDefaults(const QString &iniFilePath, QObject *parent)
    : QObject(parent), settings_(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat))
{
}

UserDefaults::UserDefaults(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) {}

UserDefaults::~UserDefaults() = default;

// The caller must hold mutex_, which is not recursive; registerDefaults relies on this to compare
// values within one lock.
QVariant UserDefaults::valueLocked(const QString &key) const
{
    const QVariant persisted = settings_->value(key);
    if (persisted.isValid())
        return persisted;
    return registeredDefaults_.value(key);
}

QVariant UserDefaults::value(const QString &key) const
{
    QMutexLocker lock(&mutex_);
    return valueLocked(key);
}

bool UserDefaults::contains(const QString &key) const
{
    return value(key).isValid();
}

bool UserDefaults::isPersisted(const QString &key) const
{
    QMutexLocker lock(&mutex_);
    return settings_->contains(key);
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    return integerFrom(value(key));
}

bool UserDefaults::boolForKey(const QString &key) const
{
    return boolFrom(value(key));
}

double UserDefaults::doubleForKey(const QString &key) const
{
    return numberFrom(value(key)).value_or(0.0);
}

std::optional<QString> UserDefaults::stringForKey(const QString &key) const
{
    const QVariant found = value(key);
    if (isText(found))
        return found.toString();
    if (isNumber(found) || found.metaType().id() == QMetaType::Bool)
        return found.toString();
    return std::nullopt;
}

std::optional<QByteArray> UserDefaults::dataForKey(const QString &key) const
{
    const QVariant found = value(key);
    // The exact type is required, since toByteArray would also turn a string into bytes.
    if (found.metaType().id() != QMetaType::QByteArray)
        return std::nullopt;
    return found.toByteArray();
}

void UserDefaults::setValue(const QString &key, const QVariant &newValue)
{
    // An invalid value means removal. This runs before the lock is taken because remove() locks
    // the mutex itself.
    if (!newValue.isValid()) {
        remove(key);
        return;
    }
    {
        QMutexLocker lock(&mutex_);
        settings_->setValue(key, newValue);
    }
    emit valueChanged(key);
}

void UserDefaults::remove(const QString &key)
{
    {
        QMutexLocker lock(&mutex_);
        // Without a stored value nothing changes, so no signal is sent. Otherwise a registered
        // default may show through again.
        if (!settings_->contains(key))
            return;
        settings_->remove(key);
    }
    emit valueChanged(key);
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QStringList changed;
    {
        QMutexLocker lock(&mutex_);
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
            const QVariant before = valueLocked(it.key());
            registeredDefaults_.insert(it.key(), it.value());
            // Compares what a lookup returns, not the defaults: if 12 is stored, changing the
            // default from 10 to 14 is not reported.
            if (valueLocked(it.key()) != before)
                changed.append(it.key());
        }
    }
    // Signals wait until the whole map is in, so a slot never sees it half applied.
    for (const QString &key : changed)
        emit valueChanged(key);
}

QVariantMap UserDefaults::registeredDefaults() const
{
    QMutexLocker lock(&mutex_);
    return registeredDefaults_;
}

void UserDefaults::setInitialValues(const QVariantMap &initialValues)
{
    // No signal follows, as lookups do not read this map.
    QMutexLocker lock(&mutex_);
    initialValues_ = initialValues;
}

QVariantMap UserDefaults::initialValues() const
{
    QMutexLocker lock(&mutex_);
    return initialValues_;
}

void UserDefaults::sync()
{
    // Other threads' reads and writes wait while the store synchronizes.
    QMutexLocker lock(&mutex_);
    settings_->sync();
}

} // namespace qw

#include "moc_UserDefaults.cpp"
