/*
 * Keeps one shared record per subscription in the centre's list; the Subscription given to the
 * caller holds the same record, which leads back to the list. Posting first copies the matching
 * records, then calls them in order, looking at each record's active flag just before its call.
 * Cancelling clears that flag and takes the record off the list. Nothing is locked, so calls from
 * several threads at once need outside ordering.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qw {

struct NotificationCenter::Registry
{
    std::vector<std::shared_ptr<Subscription::Observer>> observers;
};

struct NotificationCenter::Subscription::Observer
{
    QString name;
    const void *object = nullptr;
    Callback callback;
    bool active = true;
    // The registry is shared with the centre, so a subscription may outlive it.
    std::weak_ptr<Registry> registry;

    bool matches(const QString &postedName, const void *postedObject) const
    {
        // Both filters must pass: name "A" with a null object hears "A" from every poster, but not
        // "B".
        return (name.isEmpty() || name == postedName) && (!object || object == postedObject);
    }
};

NotificationCenter::Subscription::~Subscription()
{
    cancel();
}

NotificationCenter::Subscription::Subscription(Subscription &&other) noexcept
    : observer_(std::move(other.observer_))
{
}

NotificationCenter::Subscription &NotificationCenter::Subscription::operator=(Subscription &&other) noexcept
{
    if (this != &other) {
        // The old subscription ends before the other's record is taken; without the check above,
        // assigning a subscription to itself would cancel it.
        cancel();
        observer_ = std::move(other.observer_);
    }
    return *this;
}

void NotificationCenter::Subscription::cancel()
{
    // Taken out first: the callback being cancelled may own this subscription.
    const std::shared_ptr<Observer> observer = std::exchange(observer_, nullptr);
    if (!observer)
        return;
    // The flag stops a delivery that already holds this record in its snapshot; the erase below
    // only keeps it from later posts.
    observer->active = false;
    if (const std::shared_ptr<Registry> registry = observer->registry.lock())
        std::erase(registry->observers, observer);
}

bool NotificationCenter::Subscription::isActive() const
{
    return observer_ && observer_->active && !observer_->registry.expired();
}

NotificationCenter::NotificationCenter() : registry_(std::make_shared<Registry>()) {}

NotificationCenter::~NotificationCenter()
{
    // Subscriptions still hold these records, and so may a delivery under way, which must not call
    // them once the centre is gone.
    for (const auto &observer : registry_->observers)
        observer->active = false;
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Subscription NotificationCenter::observe(const QString &name, const void *object,
                                                             Callback callback)
{
    auto observer = std::make_shared<Subscription::Observer>();
    observer->name = name;
    observer->object = object;
    observer->callback = std::move(callback);
    // Held weakly: the registry's list owns the record, so a shared pointer back would form a
    // cycle.
    observer->registry = registry_;
    registry_->observers.push_back(observer);

    Subscription subscription;
    subscription.observer_ = std::move(observer);
    return subscription;
}

void NotificationCenter::post(const QString &name, const void *object, const QVariantMap &userInfo)
{
    // A snapshot keeps the list and each callback alive while observers subscribe or cancel.
    std::vector<std::shared_ptr<Subscription::Observer>> recipients;
    for (const auto &observer : registry_->observers) {
        if (observer->matches(name, object))
            recipients.push_back(observer);
    }
    if (recipients.empty())
        return;

    const Notification notification{name, object, userInfo};
    for (const auto &observer : recipients) {
        if (observer->active && observer->callback)
            observer->callback(notification);
    }
}

int NotificationCenter::observerCount() const
{
    return static_cast<int>(registry_->observers.size());
}

} // namespace qw
