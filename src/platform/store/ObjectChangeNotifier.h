#pragma once

#include <QObject>
#include <QString>

namespace qw {

// The change signals of one ManagedObject. Made on first request (ManagedObject::changeNotifier), so
// objects nobody observes carry no QObject; it lives as long as its object.
class ObjectChangeNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // After any attribute or relationship of the object changed (also by undo and redo), after the
    // object was deleted or brought back, and when its sendObjectDidChange() is called: receivers read
    // the new values at once.
    void objectDidChange();
    // After the value under `key` changed, right after objectDidChange.
    void valueDidChange(const QString &key);
};

} // namespace qw
