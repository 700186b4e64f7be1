#include "window/CoalescedCall.h"

#include <QTimer>

namespace qw {

CoalescedCall::CoalescedCall(QObject *owner, std::function<void()> work) : owner_(owner), work_(std::move(work)) {}

void CoalescedCall::schedule()
{
    if (scheduled_)
        return;
    scheduled_ = true;
    // Bound to the owner: the owner's destruction, which ends this member's life too, cancels the run.
    QTimer::singleShot(0, owner_, [this] {
        scheduled_ = false;
        work_();
    });
}

} // namespace qw
