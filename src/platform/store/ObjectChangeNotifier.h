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
    // Before any attribute or relationship of the object changes, also by undo and redo, and when
    // the object's sendObjectWillChange() is called.
    void objectWillChange();
    // After the value under `key` changed.
    void valueDidChange(const QString &key);
};

} // namespace qw
