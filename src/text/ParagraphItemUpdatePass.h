#pragma once

#include "text/WriteBackThrottle.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace qw {

class ParagraphItemHosting;
class ParagraphViewRequests;

// Schedules the work on the item views over one text: the update pass that takes up the raised requests
// of the paragraph's view state one event after they were raised (the item views brought in line with the
// holder's items, right-aligned items moved to the text's right edge, then the exclusion rectangles
// renewed), the move of right-aligned items after the text view was resized (at most once per 500 ms),
// and the return of placeholders an undo or redo of typing took out.
class ParagraphItemUpdatePass : public QObject
{
    Q_OBJECT

public:
    static constexpr int frameChangeInterval = 500;

    // `requestRightAlignedReposition` raises the request with the text's view state.
    ParagraphItemUpdatePass(ParagraphItemHosting &hosting, std::function<void()> requestRightAlignedReposition,
                            WriteBackThrottle::Clock clock, QObject *parent = nullptr);

    // The requests the pass takes up; none (no pass) for a text whose view state is no paragraph's.
    void setRequests(ParagraphViewRequests *requests);
    // Runs the pass now for the raised requests, lowering them.
    void run();
    void stop();

    // The text view's size changed: at most once per 500 ms, right-aligned items are asked to move to the
    // new right edge.
    void viewFrameDidChange();
    WriteBackThrottle &viewFrameThrottle() { return frameThrottle_; }

    // After the undo or redo that replaced the text has ended, every hosted item whose placeholder the
    // text lost gets it back.
    void restorePlaceholdersLater();

private:
    ParagraphItemHosting &hosting_;
    QPointer<ParagraphViewRequests> requests_;
    QMetaObject::Connection requestsConnection_;
    WriteBackThrottle frameThrottle_;
    bool scheduled_ = false;
    bool running_ = true;
};

} // namespace qw
