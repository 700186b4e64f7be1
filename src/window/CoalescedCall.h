#pragma once

#include <functional>

class QObject;

namespace qw {

// Work that runs once after the current event, however often it is asked for before then, and never
// after its owner has gone. An object keeps it as a member, made with itself as the owner.
class CoalescedCall
{
public:
    CoalescedCall(QObject *owner, std::function<void()> work);
    CoalescedCall(const CoalescedCall &) = delete;
    CoalescedCall &operator=(const CoalescedCall &) = delete;

    void schedule();
    bool isScheduled() const { return scheduled_; }

private:
    QObject *owner_;
    std::function<void()> work_;
    bool scheduled_ = false;
};

} // namespace qw
