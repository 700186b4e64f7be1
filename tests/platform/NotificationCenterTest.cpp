/*
 * Checks which observers hear a posted notification, in what order and for how long. observe
 * returns a Subscription that keeps the observer registered, so the tests store even those they
 * never use again; a discarded one would end at once. post calls the matching callbacks before it
 * returns, which lets the tests check results right after it. Several tests add or end
 * subscriptions from inside a callback, while a delivery is under way.
 */
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <optional>

using qw::Notification;
using qw::NotificationCenter;

namespace {

const QString changed = QStringLiteral("FiguresChanged");

TEST(NotificationCenter, DeliversSynchronouslyInSubscriptionOrderWithTheDetails)
{
    NotificationCenter center;
    std::vector<QString> heard;
    QVariantMap details;
    auto first = center.observe(changed, nullptr, [&](const Notification &n) {
        heard.push_back(QStringLiteral("first"));
        details = n.userInfo;
    });
    auto second = center.observe(changed, nullptr, [&](const Notification &) { heard.push_back(QStringLiteral("second")); });
    // Subscribed at the same centre under another name, so it must add nothing to heard.
    auto other = center.observe(QStringLiteral("TablesChanged"), nullptr,
                                [&](const Notification &) { heard.push_back(QStringLiteral("other")); });

    center.post(changed, nullptr, {{QStringLiteral("count"), 2}});
    EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(details.value(QStringLiteral("count")).toInt(), 2);
}

TEST(NotificationCenter, ObjectFilterComparesIdentity)
{
    NotificationCenter center;
    // Two variables with equal values but different addresses: the filter has to compare the
    // addresses.
    const int sender = 1;
    const int equalButOther = 1;
    int fromSender = 0;
    int fromAnyone = 0;
    auto filtered = center.observe(changed, &sender, [&](const Notification &) { ++fromSender; });
    auto unfiltered = center.observe(changed, nullptr, [&](const Notification &) { ++fromAnyone; });

    center.post(changed, &sender);
    center.post(changed, &equalButOther);
    center.post(changed);
    // Of the three posts only the first carries this sender's address; the second has another
    // address and the third has no sender. The unfiltered observer hears all three.
    EXPECT_EQ(fromSender, 1);
    EXPECT_EQ(fromAnyone, 3);
}

TEST(NotificationCenter, DestroyingMovingOrReassigningASubscriptionEndsIt)
{
    NotificationCenter center;
    int heard = 0;
    {
        auto subscription = center.observe(changed, nullptr, [&](const Notification &) { ++heard; });
        NotificationCenter::Subscription moved = std::move(subscription);
        center.post(changed);
        EXPECT_EQ(heard, 1); // moving keeps one live subscription
        moved = center.observe(QStringLiteral("other"), nullptr, [](const Notification &) {});
        center.post(changed);
        EXPECT_EQ(heard, 1); // assigning over it ended the first
    }
    // Leaving the block destroyed moved, which by then held the subscription to "other", so
    // neither observer is left.
    EXPECT_EQ(center.observerCount(), 0);
}

TEST(NotificationCenter, CancellingItsOwnSubscriptionDuringDeliveryIsSafe)
{
    NotificationCenter center;
    int heard = 0;
    int later = 0;
    // Declared empty beforehand because the callback has to refer to the variable that will hold
    // its own subscription.
    std::optional<NotificationCenter::Subscription> once;
    once = center.observe(changed, nullptr, [&](const Notification &) {
        ++heard;
        once.reset(); // destroys the subscription whose callback is running
    });
    auto next = center.observe(changed, nullptr, [&](const Notification &) { ++later; });

    center.post(changed);
    center.post(changed);
    // In the first post this observer ends itself and the next one still gets its turn; the second
    // post reaches only the next one, hence 1 and 2.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(later, 2);
}

TEST(NotificationCenter, AnObserverCancelledDuringDeliveryIsNotCalledByIt)
{
    NotificationCenter center;
    int cancelledHeard = 0;
    NotificationCenter::Subscription victim;
    // Has to subscribe before the victim: delivery follows subscription order, so the other way
    // round the victim would hear the post before being cancelled.
    auto killer = center.observe(changed, nullptr, [&](const Notification &) { victim.cancel(); });
    victim = center.observe(changed, nullptr, [&](const Notification &) { ++cancelledHeard; });

    center.post(changed);
    EXPECT_EQ(cancelledHeard, 0);
    EXPECT_FALSE(victim.isActive());
}

TEST(NotificationCenter, SubscribingDuringDeliveryHearsFromTheNextPost)
{
    NotificationCenter center;
    int newcomerHeard = 0;
    // Keeps the new subscriptions alive after the callback returns; otherwise they would end
    // before the second post.
    std::vector<NotificationCenter::Subscription> newcomers;
    auto recruiter = center.observe(changed, nullptr, [&](const Notification &) {
        newcomers.push_back(center.observe(changed, nullptr, [&](const Notification &) { ++newcomerHeard; }));
    });

    center.post(changed);
    EXPECT_EQ(newcomerHeard, 0);
    center.post(changed);
    EXPECT_EQ(newcomerHeard, 1); // one newcomer from the first post; the second made another
    EXPECT_EQ(newcomers.size(), 2u);
}

TEST(NotificationCenter, CentresAreSeparateAndSubscriptionsMayOutliveTheirCentre)
{
    int heard = 0;
    // Declared outside the block so that it outlives the centre it belongs to.
    NotificationCenter::Subscription survivor;
    {
        NotificationCenter standalone;
        survivor = standalone.observe(changed, nullptr, [&](const Notification &) { ++heard; });
        // The same name posted at a different centre must not reach the standalone centre's
        // observer.
        NotificationCenter::defaultCenter().post(changed);
        EXPECT_EQ(heard, 0);
        EXPECT_TRUE(survivor.isActive());
    }
    // The centre's end makes the subscription inactive, although nobody cancelled it.
    EXPECT_FALSE(survivor.isActive());
    survivor.cancel(); // harmless once the centre is gone
}

TEST(NotificationCenter, EmptyNameObservesEveryName)
{
    NotificationCenter center;
    std::vector<QString> names;
    // An empty name matches any name, and the null object matches any sender.
    auto all = center.observe(QString(), nullptr, [&](const Notification &n) { names.push_back(n.name); });
    center.post(QStringLiteral("a"));
    center.post(QStringLiteral("b"));
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
}

} // namespace
