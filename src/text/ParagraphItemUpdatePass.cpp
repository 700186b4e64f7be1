#include "text/ParagraphItemUpdatePass.h"

#include "platform/MainQueue.h"
#include "text/ParagraphItemHosting.h"
#include "window/ParagraphViewRequests.h"

namespace qw {

ParagraphItemUpdatePass::ParagraphItemUpdatePass(ParagraphItemHosting &hosting,
                                                 std::function<void()> requestRightAlignedReposition,
                                                 WriteBackThrottle::Clock clock, QObject *parent)
    : QObject(parent),
      hosting_(hosting),
      frameThrottle_(frameChangeInterval, std::move(requestRightAlignedReposition), std::move(clock))
{
}

void ParagraphItemUpdatePass::setRequests(ParagraphViewRequests *requests)
{
    disconnect(requestsConnection_);
    requests_ = requests;
    if (!requests)
        return;
    // One pass for any number of requests, after the current event. Posted to the main queue, whose
    // pending work tests count to see the placement come to rest.
    requestsConnection_ = connect(requests, &ParagraphViewRequests::raised, this, [this] {
        if (scheduled_)
            return;
        scheduled_ = true;
        postToMain(this, [this] {
            scheduled_ = false;
            run();
        });
    });
}

void ParagraphItemUpdatePass::run()
{
    if (!requests_ || !running_)
        return;
    if (requests_->requiresSubviewsUpdate()) {
        hosting_.updateAllItemViews();
        requests_->setRequiresSubviewsUpdate(false);
    }
    if (requests_->requiresRightAlignedViewReposition()) {
        requests_->setRequiresRightAlignedViewReposition(false);
        hosting_.repositionRightAlignedItems();
    }
    if (requests_->updateExclusionPaths()) {
        hosting_.updateExclusionPaths();
        requests_->setUpdateExclusionPaths(false);
    }
}

void ParagraphItemUpdatePass::stop()
{
    running_ = false;
    frameThrottle_.cancel();
}

void ParagraphItemUpdatePass::viewFrameDidChange()
{
    // A side note's items keep to its right edge as well when its column is resized.
    if (running_)
        frameThrottle_.request();
}

void ParagraphItemUpdatePass::restorePlaceholdersLater()
{
    postToMain(this, [this] {
        if (running_)
            hosting_.restoreMissingPlaceholders();
    });
}

} // namespace qw

#include "moc_ParagraphItemUpdatePass.cpp"
