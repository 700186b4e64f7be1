#include "print/PrintRun.h"

#include "app/DatePublisher.h"
#include "app/PrintEnvironment.h"
#include "app/ProgressObject.h"
#include "app/ProgressReporterView.h"
#include "model/PageController.h"
#include "platform/MainQueue.h"
#include "print/PrintContentView.h"
#include "print/PrintDocument.h"
#include "print/PrintHostingView.h"
#include "print/PrintView.h"
#include "window/ColorSchemePalette.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>

namespace qw {

namespace {

const QString kProgressDescription = QStringLiteral("Generating pdf Pages");
// Every printed object is laid out in this height first; its content then reports the height it needs.
constexpr double kInitialContentHeight = 10000;

// Paper is light: whatever appearance the windows have, everything printed takes the light scheme. The
// views of a printed object are made before they join the print view, and with style-sheet propagation in
// widget styles (which the program turns on) a view keeps the application's palette when it joins a
// parent: so every view takes the light colours itself, except for the roles it sets on its own (a
// transparent background, say).
void takeLightScheme(QWidget &printView)
{
    const QPalette light = lightSchemePalette();
    printView.setPalette(light);
    for (QWidget *view : printView.findChildren<QWidget *>()) {
        QPalette own = view->palette();
        own.setResolveMask(view->testAttribute(Qt::WA_SetPalette) ? own.resolveMask() : 0);
        const QPalette printed = own.resolve(light);
        if (printed != view->palette())
            view->setPalette(printed);
    }
}

} // namespace

PrintRun::PrintRun(PrintRequest request, const PrintedViewFactory &factory, PrintTimings timings,
                   bool showProgressWindow, QObject *parent)
    : QObject(parent)
    , request_(std::move(request))
    , factory_(factory)
    , timings_(timings)
    , writer_(request_.destination, request_.pageSetup, request_.title, request_.placement)
    , progress_(std::make_unique<ProgressObject>())
{
    progress_->setLocalizedDescription(kProgressDescription);
    const qsizetype count = request_.displayedObjectIDs.size();
    if (count <= 1) {
        progress_->setIndeterminate(true);
    } else {
        progress_->setIndeterminate(false);
        progress_->setTotalUnitCount(count);
        progress_->setCompletedUnitCount(0);
    }
    connect(progress_.get(), &ProgressObject::cancelled, this, &PrintRun::stop);
    if (showProgressWindow)
        progressWindow_ = ProgressReporterView::open(progress_.get());
}

PrintRun::~PrintRun()
{
    if (progressWindow_)
        progressWindow_->close();
}

void PrintRun::start()
{
    if (started_)
        return;
    started_ = true;
    if (PrintDocument *document = request_.document.get())
        document->fixLastPageNumber();
    scheduleNext();
}

void PrintRun::stop()
{
    if (!ended_)
        end({PrintOutcome::Kind::Stopped, {}, 0, std::nullopt});
}

void PrintRun::scheduleNext()
{
    postToMain(this, [this] { printNext(); });
}

void PrintRun::printNext()
{
    if (ended_)
        return;
    while (next_ < request_.displayedObjectIDs.size()) {
        const DisplayableID id = request_.displayedObjectIDs.at(next_++);
        // An object that no longer resolves is left out and takes no number.
        if (layOut(id))
            return;
    }
    const Status written = writer_.finish();
    if (!written)
        end({PrintOutcome::Kind::Failed, {}, 0, written.error()});
    else if (writer_.pageCount() == 0)
        end({PrintOutcome::Kind::Nothing, {}, 0, std::nullopt});
    else
        end({PrintOutcome::Kind::Written, request_.destination, writer_.pageCount(), std::nullopt});
}

bool PrintRun::layOut(const DisplayableID &id)
{
    PrintDocument *document = request_.document.get();
    PageController *pageController = document ? document->pageController() : nullptr;
    if (!pageController || !pageController->dynamicPage(id))
        return false;

    PrintEnvironment environment;
    environment.printing = true;
    environment.contentScaleFactor = request_.scaleFactor;
    environment.designPublisher = document->sharedDesignPublisher();
    environment.windowViewsStates = request_.windowViewsStates;
    const double width = request_.pageSetup.printableContentWidth();
    auto content = std::make_unique<PrintContentView>(document, environment, pageController, id, request_.scaleFactor,
                                                      width, request_.printingWholeDocument, factory_);
    PrintContentView *contentView = content.get();
    auto *hostingView = new PrintHostingView(std::move(content), id);
    hostingView->setPageNumber(++pageNumber_);
    hostingView->setContentSize({width, kInitialContentHeight});

    // A window of its own that is never shown: the PDF writer renders it, so no screen buffer is painted.
    printView_ = std::make_unique<PrintView>();
    printView_->setAttribute(Qt::WA_DontShowOnScreen);
    printView_->addHostingViews({hostingView});
    printView_->ensurePolished();

    settleRetries_ = 0;
    watchForSettledLayout();
    contentView->evaluate();
    return true;
}

void PrintRun::watchForSettledLayout()
{
    PrintDocument *document = request_.document.get();
    watcher_ = std::make_unique<PrintSettleWatcher>(document ? document->printPageDesignPublisher() : nullptr,
                                                    [view = printView_.get()] { return view->isReadyToPrint(); },
                                                    timings_);
    connect(watcher_.get(), &PrintSettleWatcher::settled, this, &PrintRun::printLaidOutObject, Qt::QueuedConnection);
    watcher_->start();
}

void PrintRun::printLaidOutObject()
{
    if (ended_ || !printView_)
        return;
    // Widgets that are not shown get the resize events of their last geometry only when they are
    // rendered, and texts measure themselves again then; rendering one pixel hands those events out.
    // They and the layout requests still posted would move what is about to be painted: they are
    // handled first, and a size they change, or a measured size they queue for the rows, waits for the
    // layout to settle again (a few times at most, and not after the wait ran out); so does a view that is
    // no longer ready, such as an item that proposed a frame its text has not yet been laid out around.
    takeLightScheme(*printView_);
    const QSize settledSize = printView_->size();
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    printView_->render(&probe, QPoint(), QRegion(0, 0, 1, 1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (ended_ || !printView_)
        return;
    constexpr int maximumSettleRetries = 3;
    const bool changed = printView_->size() != settledSize || PrintSettleWatcher::mainQueueHasWorkWaiting()
        || !printView_->isReadyToPrint();
    if (changed && !watcher_->timedOut() && settleRetries_ < maximumSettleRetries) {
        ++settleRetries_;
        watchForSettledLayout();
        return;
    }
    const Status printed = writer_.printObject(*printView_);
    printView_.reset();
    watcher_.reset();
    if (PrintDocument *document = request_.document.get())
        document->releasePrintedValues();
    if (!printed) {
        end({PrintOutcome::Kind::Failed, {}, 0, printed.error()});
        return;
    }
    if (!progress_->isIndeterminate())
        progress_->setCompletedUnitCount(progress_->completedUnitCount() + 1);
    scheduleNext();
}

void PrintRun::end(PrintOutcome outcome)
{
    ended_ = true;
    if (outcome.kind != PrintOutcome::Kind::Written)
        writer_.cancel();
    // The views go before the print document whose objects they show.
    watcher_.reset();
    printView_.reset();
    if (progressWindow_)
        progressWindow_->close();
    outcome_ = std::move(outcome);
    emit finished(outcome_);
}

} // namespace qw

#include "moc_PrintRun.cpp"
