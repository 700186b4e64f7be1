#include "print/PrintQueue.h"

#include "print/PrintRun.h"

#include <QCoreApplication>
#include <QPointer>

namespace qw {

PrintQueue::~PrintQueue()
{
    delete current_;
}

PrintQueue &PrintQueue::shared()
{
    // Goes with the application object, before the widgets of a run that is still going would outlive it.
    static QPointer<PrintQueue> queue;
    if (!queue)
        queue = new PrintQueue(QCoreApplication::instance());
    return *queue;
}

void PrintQueue::enqueue(std::unique_ptr<PrintRun> run)
{
    waiting_.push_back(std::move(run));
    if (!current_)
        startNext();
}

void PrintQueue::startNext()
{
    if (waiting_.empty())
        return;
    current_ = waiting_.front().release();
    waiting_.pop_front();
    connect(current_, &PrintRun::finished, this, [this, run = current_] {
        if (current_ != run)
            return;
        current_ = nullptr;
        run->deleteLater();
        startNext();
    });
    current_->start();
}

} // namespace qw
