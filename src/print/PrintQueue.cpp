#include "print/PrintQueue.h"

#include "print/PrintRun.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace qw {

PrintQueue::~PrintQueue()
{
    clear();
}

PrintQueue &PrintQueue::shared()
{
    // Goes with the application object, before the widgets of a run that is still going would outlive it.
    static QPointer<PrintQueue> queue;
    if (!queue) {
        queue = new PrintQueue(QCoreApplication::instance());
        // The runs' windows go while the application can still take them down.
        if (QCoreApplication *application = QCoreApplication::instance())
            connect(application, &QCoreApplication::aboutToQuit, queue, &PrintQueue::clear);
    }
    return *queue;
}

void PrintQueue::clear()
{
    waiting_.clear();
    // Deleting a run drops its unfinished PDF.
    delete std::exchange(current_, nullptr);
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

#include "moc_PrintQueue.cpp"
