#pragma once

#include "app/FocusedValues.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace qw {

// Collects what views publish as focused values and tells the commands what holds at the keyboard
// focus.
//
// A view publishes values for itself and everything inside it. The values in force are found from
// the focus object outwards along the QObject parent chain, up to and including its window: for each
// key, the value published nearest to the focus wins. Values published by a view outside that chain
// (a sibling, another window) are not seen; with nothing focused every value is absent. A view's
// values go away with the view.
class FocusedValueRegistry : public QObject
{
    Q_OBJECT

public:
    explicit FocusedValueRegistry(QObject *parent = nullptr);
    ~FocusedValueRegistry() override;

    // The application's registry, following the application's focus object. Made on first use,
    // which must be on the GUI thread after the application object exists.
    static FocusedValueRegistry &shared();

    // Replaces what `view` published before. Publishing empty values withdraws them.
    void publish(QObject *view, const FocusedValues &values);
    void withdraw(QObject *view);
    // What `view` itself published (not what it sees).
    FocusedValues publishedBy(const QObject *view) const;

    // Where the values are looked up from; null means nothing has the focus.
    void setFocusObject(QObject *focusObject);
    QObject *focusObject() const;
    // Keeps the focus object equal to QGuiApplication::focusObject() from now on.
    void followApplicationFocus();

    // The values in force at the focus object.
    FocusedValues current() const { return current_; }
    // The values that would be in force with the focus on `object`.
    FocusedValues valuesAt(const QObject *object) const;

signals:
    // After current() changed.
    void focusedValuesChanged();

private:
    void update();
    void forgetPublisher(QObject *view);

    QHash<const QObject *, FocusedValues> published_;
    QHash<const QObject *, QMetaObject::Connection> destroyedConnections_;
    QPointer<QObject> focusObject_;
    QMetaObject::Connection focusDestroyedConnection_;
    FocusedValues current_;
};

} // namespace qw
