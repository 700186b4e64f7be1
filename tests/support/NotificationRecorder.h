#pragma once

#include "platform/NotificationCenter.h"

#include <vector>

namespace qw::test {

// Records the objects of every post of one notification name on the default centre.
class NotificationRecorder
{
public:
    explicit NotificationRecorder(const QString &name)
        : subscription_(NotificationCenter::defaultCenter().observe(
              name, nullptr, [this](const Notification &notification) { objects.push_back(notification.object); }))
    {
    }

    qsizetype count() const { return qsizetype(objects.size()); }

    std::vector<const void *> objects;

private:
    NotificationCenter::Subscription subscription_;
};

} // namespace qw::test
