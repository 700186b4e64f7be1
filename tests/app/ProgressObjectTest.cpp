/*
 * Checks a progress counter and the window that displays it. The two counts decide the fraction
 * and whether the progress is indeterminate, and changes to them reach the window's bar at once,
 * while its painting is held to a limited rate. In the other direction, Stop cancels the progress,
 * whereas closing the window leaves it running. The window doesn't own its progress and must cope
 * with losing it. The painting test depends on the event loop being turned by hand.
 */
#include "app/ProgressObject.h"
#include "app/ProgressReporterView.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using qw::ProgressObject;
using qw::ProgressReporterView;

namespace {

// One row of the table: the counts to set, total first, and the two results expected from them.
struct CountsCase
{
    qint64 total;
    qint64 completed;
    bool indeterminate;
    double fraction;
};

class ProgressObjectCounts : public ::testing::TestWithParam<CountsCase>
{
};

TEST_P(ProgressObjectCounts, GiveTheFractionAndWhetherItIsIndeterminate)
{
    const CountsCase &counts = GetParam();
    ProgressObject progress;
    progress.setTotalUnitCount(counts.total);
    progress.setCompletedUnitCount(counts.completed);
    EXPECT_EQ(progress.isIndeterminate(), counts.indeterminate) << counts.completed << " of " << counts.total;
    EXPECT_DOUBLE_EQ(progress.fractionCompleted(), counts.fraction) << counts.completed << " of " << counts.total;
}

// A negative count, or zero for both, means indeterminate, with a fraction of 0. A total of 0 with
// 5 completed is determinate, yet its fraction is 0 rather than a division by zero. The fraction
// has no upper limit: 3 of 2 gives 1.5.
INSTANTIATE_TEST_SUITE_P(Counts, ProgressObjectCounts,
                         ::testing::Values(CountsCase{0, 0, true, 0}, CountsCase{10, 0, false, 0},
                                           CountsCase{10, 3, false, 0.3}, CountsCase{4, 4, false, 1},
                                           CountsCase{-1, 0, true, 0}, CountsCase{10, -1, true, 0},
                                           CountsCase{0, 5, false, 0}, CountsCase{2, 3, false, 1.5}));

TEST(ProgressObject, SettingIndeterminateResetsOrOpensTheCounts)
{
    ProgressObject progress;
    int indeterminateNotices = 0;
    QObject::connect(&progress, &ProgressObject::indeterminateChanged, [&] { ++indeterminateNotices; });

    progress.setTotalUnitCount(10);
    progress.setCompletedUnitCount(3);
    // Only the first setter crossed the border, from 0 of 0 to 0 of 10; going on to 3 of 10
    // changes the fraction but sends no second notice.
    EXPECT_EQ(indeterminateNotices, 1);
    progress.setIndeterminate(true);
    EXPECT_EQ(progress.totalUnitCount(), 0);
    EXPECT_EQ(progress.completedUnitCount(), 0);
    EXPECT_TRUE(progress.isIndeterminate());
    EXPECT_EQ(indeterminateNotices, 2);

    // Counts of 0 of 0 would themselves mean indeterminate, so leaving that state has to raise the
    // total to 1.
    progress.setIndeterminate(false);
    EXPECT_EQ(progress.totalUnitCount(), 1);
    EXPECT_EQ(progress.completedUnitCount(), 0);
    EXPECT_FALSE(progress.isIndeterminate());

    progress.setTotalUnitCount(5);
    progress.setCompletedUnitCount(2);
    // The progress is determinate already, so the call must keep 2 of 5 and not reset it to 0 of
    // 1.
    progress.setIndeterminate(false);
    EXPECT_EQ(progress.totalUnitCount(), 5);
    EXPECT_EQ(progress.completedUnitCount(), 2);
}

TEST(ProgressObject, CancellingIsRecordedOnce)
{
    ProgressObject progress;
    int notices = 0;
    QObject::connect(&progress, &ProgressObject::cancelled, [&] { ++notices; });
    EXPECT_FALSE(progress.isCancelled());
    progress.cancel();
    // The repeated call must send no second notice, or whatever listens would handle the stop
    // twice.
    progress.cancel();
    EXPECT_TRUE(progress.isCancelled());
    EXPECT_EQ(notices, 1);
}

TEST(ProgressReporterView, ShowsTheProgressAsTheWorkGoesOn)
{
    ProgressObject progress;
    progress.setLocalizedDescription(QStringLiteral("Generating pdf Pages"));
    // Set before the window exists, so the window has to read the current state on opening and
    // can't rely on change notices alone.
    progress.setIndeterminate(true);
    const std::unique_ptr<ProgressReporterView> window = ProgressReporterView::open(&progress);

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Progress"));
    EXPECT_EQ(window->titleLabel()->text(), QStringLiteral("Generating pdf Pages"));
    EXPECT_TRUE(window->titleLabel()->font().bold());
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of a
    // value.
    EXPECT_EQ(window->progressBar()->maximum(), 0); // busy
    EXPECT_FALSE(window->currentValueLabel()->isVisible());
    EXPECT_TRUE(window->closeButton()->isVisible());
    EXPECT_GE(window->width(), 370);
    EXPECT_GE(window->height(), 170);

    progress.setIndeterminate(false);
    progress.setTotalUnitCount(4);
    progress.setCompletedUnitCount(1);
    EXPECT_EQ(window->progressBar()->maximum(), ProgressReporterView::barSteps);
    EXPECT_EQ(window->progressBar()->value(), ProgressReporterView::barSteps / 4);
    // 9 of 4 is a fraction of 2.25. The progress object doesn't limit it, so the window must cap
    // the bar.
    progress.setCompletedUnitCount(9); // more than the total: a full bar
    EXPECT_EQ(window->progressBar()->value(), ProgressReporterView::barSteps);

    progress.setLocalizedAdditionalDescription(QStringLiteral("Page 9 of 4"));
    EXPECT_TRUE(window->currentValueLabel()->isVisible());
    EXPECT_EQ(window->currentValueLabel()->text(), QStringLiteral("Page 9 of 4"));
}

// Counts the paints of one widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the widget still paints as usual while being
        // counted.
        return false;
    }
};

TEST(ProgressReporterView, ReportsInQuickSuccessionRepaintOncePerIntervalAndTheLastIsShown)
{
    ProgressObject progress;
    progress.setTotalUnitCount(200);
    const std::unique_ptr<ProgressReporterView> window = ProgressReporterView::open(&progress);
    PaintCounter counter;
    window->progressBar()->installEventFilter(&counter);
    QCoreApplication::processEvents();

    QElapsedTimer reporting;
    reporting.start();
    for (int completed = 1; completed <= 200; ++completed) {
        progress.setCompletedUnitCount(completed);
        // Gives a pending paint the chance to happen after each report. Without it Qt would merge
        // the update requests, and the count would stay low however the window behaved.
        QCoreApplication::processEvents();
        // The values read current at once, whatever is painted.
        ASSERT_EQ(window->progressBar()->value(), completed * ProgressReporterView::barSteps / 200);
    }
    // Whole intervals only: if one lasted 100 ms, 450 ms of reports would give 4 and allow 6
    // paints. The two extra leave room for the begun interval that the division drops and for a
    // paint at the start.
    const qint64 intervals = reporting.elapsed() / ProgressReporterView::repaintInterval;
    EXPECT_LE(counter.paints, intervals + 2) << "200 reports in " << reporting.elapsed() << " ms";

    // A last report held back is painted once the interval has passed.
    if (window->updatesEnabled())
        return;
    // Updates are still off at this point, which is how the window holds a paint back; the
    // interval's end has to turn them on again.
    const int paintsBefore = counter.paints;
    const QDeadlineTimer deadline(30'000);
    // Each pass waits at most 50 ms, and the deadline of 30 seconds turns a paint that never comes
    // into a failure instead of a hang.
    while ((!window->updatesEnabled() || counter.paints == paintsBefore) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(window->updatesEnabled());
    EXPECT_GT(counter.paints, paintsBefore);
}

TEST(ProgressReporterView, ReturnClosesTheWindowAndTheWorkGoesOn)
{
    ProgressObject progress;
    progress.setTotalUnitCount(3);
    const std::unique_ptr<ProgressReporterView> window = ProgressReporterView::open(&progress);

    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent() delivers the key directly and returns after it is handled, so the test doesn't
    // depend on the window having keyboard focus.
    QApplication::sendEvent(window.get(), &returnKey);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(progress.isCancelled());

    progress.setCompletedUnitCount(2);
    // The hidden window still follows the progress. Two thirds of a thousand is 666.67, so the
    // value is rounded; cutting it off would give 666.
    EXPECT_EQ(window->progressBar()->value(), 667);
}

TEST(ProgressReporterView, StopCancelsTheProgressOnce)
{
    ProgressObject progress;
    const std::unique_ptr<ProgressReporterView> window = ProgressReporterView::open(&progress);
    int cancellations = 0;
    QObject::connect(&progress, &ProgressObject::cancelled, [&cancellations] { ++cancellations; });
    ASSERT_TRUE(window->stopButton()->isEnabled());

    window->stopButton()->click();
    EXPECT_TRUE(progress.isCancelled());
    EXPECT_EQ(cancellations, 1);
    // A disabled button ignores further clicks, so the user can't ask for the stop twice.
    EXPECT_FALSE(window->stopButton()->isEnabled());
    // Stopping is the work's to do; the window stays until it is closed.
    EXPECT_TRUE(window->isVisible());
}

TEST(ProgressReporterView, OutlivingItsProgressIsHarmless)
{
    auto progress = std::make_unique<ProgressObject>();
    progress->setLocalizedDescription(QStringLiteral("Generating pdf Pages"));
    ProgressReporterView window(progress.get());
    // Destroys the progress while the window still exists. The window's pointer must turn null,
    // and the title already shown must stay.
    progress.reset();
    EXPECT_EQ(window.progress(), nullptr);
    EXPECT_EQ(window.titleLabel()->text(), QStringLiteral("Generating pdf Pages"));
    // Closing has to work without a progress to consult.
    window.closeButton()->click();
}

} // namespace
