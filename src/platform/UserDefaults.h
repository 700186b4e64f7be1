#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace qw {

// Application preferences: values persisted in a QSettings store, above a layer of registered defaults
// that is never written. A separate map of initial values (the registered defaults as the preference
// windows see them) is kept beside, and is not part of the lookup.
//
// The INI backend gives numbers and booleans back as strings once the file is reread, so the typed
// getters convert: "true"/"false" and numeric text read as numbers and booleans. Keys must not contain
// '/' or '\' (QSettings treats them as group separators). Reads and writes may come from any thread.
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    // The application's settings (QSettings with the organization and application names).
    static UserDefaults &standard();

    // Settings kept in the INI file at `iniFilePath`, so tests never touch the user's real settings.
    explicit UserDefaults(const QString &iniFilePath, QObject *parent = nullptr);
    ~UserDefaults() override;

    // The persisted value, else the registered default, else an invalid QVariant.
    QVariant value(const QString &key) const;
    // True when value(key) is valid.
    bool contains(const QString &key) const;
    bool isPersisted(const QString &key) const;

    // 0 when missing or not a number; booleans read as 0/1, fractions are truncated.
    qint64 integerForKey(const QString &key) const;
    // false when missing; "true"/"yes" or a non-zero number is true.
    bool boolForKey(const QString &key) const;
    // 0.0 when missing or not a number.
    double doubleForKey(const QString &key) const;
    // Strings, and numbers and booleans as their text (the INI file cannot tell them apart);
    // nothing for a missing key, bytes, lists or maps.
    std::optional<QString> stringForKey(const QString &key) const;
    // Nothing unless the value is bytes.
    std::optional<QByteArray> dataForKey(const QString &key) const;

    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Adds to (and overrides entries of) the registered-defaults layer.
    void registerDefaults(const QVariantMap &defaults);
    QVariantMap registeredDefaults() const;

    void setInitialValues(const QVariantMap &initialValues);
    QVariantMap initialValues() const;

    // Writes pending changes to the file now (they are also written on destruction).
    void sync();

signals:
    // The value that value(key) returns may have changed. Emitted on the thread that made the change.
    void valueChanged(const QString &key);

private:
    explicit UserDefaults(std::unique_ptr<QSettings> settings);
    QVariant valueLocked(const QString &key) const;

    mutable QMutex mutex_;
    std::unique_ptr<QSettings> settings_;
    QVariantMap registeredDefaults_;
    QVariantMap initialValues_;
};

} // namespace qw
