#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace qw {

// The options of an export or print accessory view: one number and two options that exclude each
// other. After any assignment to boolValue1 or boolValue2, boolValue2 is the negation of boolValue1
// (the pair behaves like two radio buttons); only the fresh object has both false.
class DataInputObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double value1 READ value1 WRITE setValue1 NOTIFY value1Changed)
    Q_PROPERTY(bool boolValue1 READ boolValue1 WRITE setBoolValue1 NOTIFY boolValue1Changed)
    Q_PROPERTY(bool boolValue2 READ boolValue2 WRITE setBoolValue2 NOTIFY boolValue2Changed)

public:
    explicit DataInputObject(QObject *parent = nullptr);

    double value1() const { return value1_; }
    void setValue1(double value);
    bool boolValue1() const { return boolValue1_; }
    void setBoolValue1(bool value);
    bool boolValue2() const { return boolValue2_; }
    void setBoolValue2(bool value);

    // Access by key, as the controls of an accessory view use it. "value1" reads as a double,
    // "boolValue1" and "boolValue2" as bools; other keys read as an invalid QVariant.
    QVariant valueForKey(const QString &key) const;
    // "value1" takes only text that parseNumber accepts; "boolValue1" and "boolValue2" take any value
    // convertible to bool. Anything else leaves the object unchanged. False for an unknown key.
    bool setValueForKey(const QString &key, const QVariant &value);

    // A finite number in the C library's strtod syntax in the C locale ("2.5", "+1e2", "0x1p3"),
    // the whole text and nothing else; none for empty text, leading blanks, trailing characters or a
    // value that is not finite.
    static std::optional<double> parseNumber(const QString &text);

signals:
    void value1Changed(double value);
    void boolValue1Changed(bool value);
    void boolValue2Changed(bool value);

private:
    void setOptions(bool boolValue1, bool boolValue2);

    double value1_ = 0;
    bool boolValue1_ = false;
    bool boolValue2_ = false;
};

} // namespace qw
