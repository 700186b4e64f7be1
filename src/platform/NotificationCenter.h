#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>

namespace qw {

// Carries what a poster announces: a name, the object it concerns (identity only, never dereferenced)
// and optional details.
struct Notification
{
    QString name;
    const void *object = nullptr;
    QVariantMap userInfo;
};

// Broadcasts named notifications to observers, synchronously, on the thread that posts (the GUI thread
// by convention).
//
// Observers are called in the order they subscribed. Subscribing or cancelling during a delivery is
// safe: a subscription made during a delivery first hears the next post, and a subscription cancelled
// during a delivery is not called again, even by that delivery.
class NotificationCenter
{
public:
    using Callback = std::function<void(const Notification &)>;

    // Ends its subscription when destroyed, cancelled or assigned over. Outliving the centre is harmless.
    class [[nodiscard]] Subscription
    {
    public:
        Subscription() = default;
        ~Subscription();
        Subscription(Subscription &&other) noexcept;
        Subscription &operator=(Subscription &&other) noexcept;
        Subscription(const Subscription &) = delete;
        Subscription &operator=(const Subscription &) = delete;

        void cancel();
        bool isActive() const;

    private:
        friend class NotificationCenter;
        struct Observer;
        std::shared_ptr<Observer> observer_;
    };

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    // The application-wide centre.
    static NotificationCenter &defaultCenter();

    // An empty `name` observes every name; a null `object` observes every poster, otherwise only posts
    // whose object is that same address.
    Subscription observe(const QString &name, const void *object, Callback callback);

    void post(const QString &name, const void *object = nullptr, const QVariantMap &userInfo = {});

    int observerCount() const;

private:
    struct Registry;
    std::shared_ptr<Registry> registry_;
};

} // namespace qw
