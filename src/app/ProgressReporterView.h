#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qw {

class ProgressObject;

// The "Progress" window of long work: the application icon, the progress's description in bold, the
// bar (busy while the progress is indeterminate), the additional description when there is one, a
// "Stop" button that cancels the progress (the work stops when it next looks), and a "Close" button
// (also Return) that closes the window. Closing the window stops nothing; the work goes on updating the
// progress. Follows the progress until either goes away.
class ProgressReporterView : public QDialog
{
    Q_OBJECT

public:
    explicit ProgressReporterView(ProgressObject *progress, QWidget *parent = nullptr);
    ~ProgressReporterView() override;

    // Makes the window titled "Progress", centres it on the screen and shows it without blocking. The
    // caller keeps the window (the application keeps the last one opened) and closes it when the work
    // is done.
    static std::unique_ptr<ProgressReporterView> open(ProgressObject *progress);

    ProgressObject *progress() const { return progress_; }
    QLabel *titleLabel() const { return titleLabel_; }
    QProgressBar *progressBar() const { return progressBar_; }
    QLabel *currentValueLabel() const { return currentValueLabel_; }
    QPushButton *stopButton() const { return stopButton_; }
    QPushButton *closeButton() const { return closeButton_; }

    // The bar's steps for a full bar.
    static constexpr int barSteps = 1000;
    // The window repaints at most once in this many milliseconds, however often the work reports.
    static constexpr int repaintInterval = 100;

private:
    void showProgress();
    void limitRepaints();

    QPointer<ProgressObject> progress_;
    QLabel *titleLabel_;
    QProgressBar *progressBar_;
    QLabel *currentValueLabel_;
    QPushButton *stopButton_;
    QPushButton *closeButton_;
    QElapsedTimer lastRepaint_;
    QTimer repaintHold_;
};

} // namespace qw
