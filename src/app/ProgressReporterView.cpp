/*
 * Builds the progress window and keeps its labels, bar and Stop button in step with a
 * ProgressObject. The object's signals lead to showProgress(), which copies the current values
 * into the widgets and then lets limitRepaints() decide whether they are painted now or a little
 * later. lastRepaint_ and repaintHold_ carry that decision from one report to the next, and the
 * timer's end turns painting on again.
 */
#include "app/ProgressReporterView.h"

#include "app/ProgressObject.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

QFont systemFont(int pixelSize, bool bold)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// With CustomizeWindowHint the title bar gets just the parts listed here, so the window has no
// maximize button.
constexpr Qt::WindowFlags progressWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

} // namespace

ProgressReporterView::ProgressReporterView(ProgressObject *progress, QWidget *parent)
    : QDialog(parent, progressWindowFlags), progress_(progress)
{
    auto *icon = new QLabel(this);
    icon->setFixedSize(70, 70);
    icon->setScaledContents(true);
    icon->setPixmap(QApplication::windowIcon().pixmap(70, 70));

    titleLabel_ = new QLabel(this);
    titleLabel_->setTextFormat(Qt::PlainText);
    titleLabel_->setFont(systemFont(15, true));
    titleLabel_->setAlignment(Qt::AlignHCenter);
    progressBar_ = new QProgressBar(this);
    progressBar_->setTextVisible(false);
    currentValueLabel_ = new QLabel(this);
    currentValueLabel_->setTextFormat(Qt::PlainText);
    currentValueLabel_->setFont(systemFont(13, false));
    stopButton_ = new QPushButton(QStringLiteral("Stop"), this);
    // An auto-default button takes over Return while it has the focus; without this line Return
    // could stop the work instead of closing the window.
    stopButton_->setAutoDefault(false);
    closeButton_ = new QPushButton(QStringLiteral("Close"), this);
    closeButton_->setDefault(true);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(stopButton_);
    buttonRow->addWidget(closeButton_);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addSpacing(5);
    column->addWidget(titleLabel_);
    column->addSpacing(8);
    column->addWidget(progressBar_);
    column->addSpacing(8);
    column->addWidget(currentValueLabel_);
    column->addStretch(1);
    column->addLayout(buttonRow);

    auto *row = new QHBoxLayout(this);
    row->setSpacing(10);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addSpacing(20);
    row->addLayout(column, 1);
    setMinimumSize(370, 170);

    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
    connect(stopButton_, &QPushButton::clicked, this, [this] {
        if (progress_)
            progress_->cancel();
    });
    // The end of a hold counts as a repaint, so the next interval is measured from here. Turning
    // updates on again repaints the window with the values set meanwhile.
    repaintHold_.setSingleShot(true);
    connect(&repaintHold_, &QTimer::timeout, this, [this] {
        lastRepaint_.start();
        setUpdatesEnabled(true);
    });
    if (progress_) {
        connect(progress_, &ProgressObject::changed, this, &ProgressReporterView::showProgress);
        connect(progress_, &ProgressObject::cancelled, this, &ProgressReporterView::showProgress);
    }
    // Fills the window from a progress that may be under way already, without waiting for its next
    // signal.
    showProgress();
}

ProgressReporterView::~ProgressReporterView() = default;

std::unique_ptr<ProgressReporterView> ProgressReporterView::open(ProgressObject *progress)
{
    auto view = std::make_unique<ProgressReporterView>(progress);
    view->setWindowTitle(QStringLiteral("Progress"));
    view->resize(380, 190);
    // The window has not been shown yet, so the centring uses the size just given, without the
    // title bar. Without a screen the position is left to the system.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), view->size());
        frame.moveCenter(screen->availableGeometry().center());
        view->move(frame.topLeft());
    }
    view->show();
    view->raise();
    view->activateWindow();
    return view;
}

void ProgressReporterView::showProgress()
{
    // Set before the return below, so a window made without a progress has its Stop button
    // disabled.
    stopButton_->setEnabled(progress_ && !progress_->isCancelled());
    if (!progress_)
        return;
    titleLabel_->setText(progress_->localizedDescription());
    if (progress_->isIndeterminate()) {
        // An empty range makes QProgressBar show its busy animation; the other branch must
        // therefore set the range again before the value.
        progressBar_->setRange(0, 0);
    } else {
        progressBar_->setRange(0, barSteps);
        // The fraction is not limited by the progress itself: 7 of 5 units gives 1.4, shown as
        // 1000 steps, while 1 of 3 gives 333.
        const double fraction = std::clamp(progress_->fractionCompleted(), 0.0, 1.0);
        progressBar_->setValue(static_cast<int>(std::lround(fraction * barSteps)));
    }
    const QString currentValue = progress_->localizedAdditionalDescription();
    currentValueLabel_->setText(currentValue);
    currentValueLabel_->setVisible(!currentValue.isEmpty());
    limitRepaints();
}

void ProgressReporterView::limitRepaints()
{
    // Printing reports after every object it prints, a few milliseconds apart, and every repaint of the
    // window goes through the style, the raster engine and the window system: about 3% of the printing's
    // processor time. The values above are set at once and read current; only their painting waits.
    if (repaintHold_.isActive())
        return;
    // With a repaint at 0 ms, a report at 30 ms turns updates off and starts the timer for the
    // remaining 70 ms; one at 60 ms finds the timer active and returns above. The first report
    // finds lastRepaint_ invalid and paints at once.
    if (!lastRepaint_.isValid() || lastRepaint_.elapsed() >= repaintInterval) {
        lastRepaint_.start();
        return;
    }
    setUpdatesEnabled(false);
    repaintHold_.start(int(repaintInterval - lastRepaint_.elapsed()));
}

} // namespace qw

#include "moc_ProgressReporterView.cpp"
