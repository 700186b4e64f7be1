/*
 * Keeps a table of published values per view and works out from it which values hold at the focus
 * object. Publishing, withdrawing or moving the focus leads to update(), which has valuesAt() walk
 * the parent chain and signals only when the merged result differs from current_. The table holds
 * bare view pointers, so each publisher's destroyed signal is connected to forgetPublisher().
 */
#include "app/FocusedValueRegistry.h"

#include <QGuiApplication>
#include <QWidget>

namespace qw {

namespace {

bool isTopLevelWindow(const QObject *object)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget ? widget->isWindow() : object->isWindowType();
}

} // namespace

FocusedValueRegistry::FocusedValueRegistry(QObject *parent) : QObject(parent) {}

FocusedValueRegistry::~FocusedValueRegistry()
{
    // Disconnected here while the hashes still exist; QObject's own destructor would do it only
    // after the members are gone.
    for (const QMetaObject::Connection &connection : std::as_const(destroyedConnections_))
        disconnect(connection);
    disconnect(focusDestroyedConnection_);
}

FocusedValueRegistry &FocusedValueRegistry::shared()
{
    // Parented to the application so it goes before the application does.
    static QPointer<FocusedValueRegistry> registry;
    // The pointer clears itself when the application deletes the registry, so a later application
    // object gets a new one.
    if (!registry) {
        registry = new FocusedValueRegistry(QCoreApplication::instance());
        registry->followApplicationFocus();
    }
    return *registry;
}

void FocusedValueRegistry::publish(QObject *view, const FocusedValues &values)
{
    if (!view)
        return;
    if (values.isEmpty()) {
        withdraw(view);
        return;
    }
    // One connection per view is enough: publishing again replaces the values and keeps the
    // connection.
    if (!destroyedConnections_.contains(view)) {
        destroyedConnections_.insert(view, connect(view, &QObject::destroyed, this,
                                                   [this, view] { forgetPublisher(view); }));
    }
    published_.insert(view, values);
    update();
}

void FocusedValueRegistry::withdraw(QObject *view)
{
    disconnect(destroyedConnections_.take(view));
    if (published_.remove(view))
        update();
}

FocusedValues FocusedValueRegistry::publishedBy(const QObject *view) const
{
    return published_.value(view);
}

void FocusedValueRegistry::setFocusObject(QObject *focusObject)
{
    if (focusObject == focusObject_)
        return;
    disconnect(focusDestroyedConnection_);
    focusObject_ = focusObject;
    if (focusObject)
        focusDestroyedConnection_ = connect(focusObject, &QObject::destroyed, this, [this] { setFocusObject(nullptr); });
    update();
}

QObject *FocusedValueRegistry::focusObject() const
{
    return focusObject_;
}

void FocusedValueRegistry::followApplicationFocus()
{
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application)
        return;
    connect(application, &QGuiApplication::focusObjectChanged, this, &FocusedValueRegistry::setFocusObject,
            Qt::UniqueConnection);
    // The signal reports later changes only, so the present focus object is read once here.
    setFocusObject(QGuiApplication::focusObject());
}

FocusedValues FocusedValueRegistry::valuesAt(const QObject *object) const
{
    FocusedValues values;
    for (const QObject *view = object; view; view = view->parent()) {
        const auto found = published_.constFind(view);
        if (found != published_.constEnd())
            values.fillFrom(*found);
        // Tested after the window's own values are taken, so these count, while those of a
        // dialog's parent do not.
        if (isTopLevelWindow(view))
            break;
    }
    return values;
}

void FocusedValueRegistry::update()
{
    FocusedValues values = valuesAt(focusObject_);
    if (values == current_)
        return;
    // Stored before the signal, so that a slot calling current() reads the new values.
    current_ = std::move(values);
    emit focusedValuesChanged();
}

void FocusedValueRegistry::forgetPublisher(QObject *view)
{
    destroyedConnections_.remove(view);
    if (published_.remove(view))
        update();
}

} // namespace qw

#include "moc_FocusedValueRegistry.cpp"
