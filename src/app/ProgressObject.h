#pragma once

#include <QObject>
#include <QString>

namespace qw {

// The progress of long work (rendering pages into a PDF, say), which the work updates and a progress
// window shows. Main thread only.
//
// Indeterminate while both unit counts are 0 or either is negative. The fraction completed is
// completed / total for a positive total, otherwise 0; it is not clamped, so a view shows at most a
// full bar. Cancelling only records the request: the work asks isCancelled() and stops when it can.
class ProgressObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isIndeterminate READ isIndeterminate WRITE setIndeterminate NOTIFY indeterminateChanged)

public:
    explicit ProgressObject(QObject *parent = nullptr);

    qint64 totalUnitCount() const { return totalUnitCount_; }
    void setTotalUnitCount(qint64 count);
    qint64 completedUnitCount() const { return completedUnitCount_; }
    void setCompletedUnitCount(qint64 count);
    double fractionCompleted() const;

    bool isIndeterminate() const;
    // True: both counts become 0. False: a total of 0 becomes 1 (an empty, determinate bar); any
    // other total, and the completed count, stay as they are.
    void setIndeterminate(bool indeterminate);

    // The title the window shows ("Generating pdf Pages").
    QString localizedDescription() const { return localizedDescription_; }
    void setLocalizedDescription(const QString &description);
    // The line under the bar; none is shown while it is empty.
    QString localizedAdditionalDescription() const { return localizedAdditionalDescription_; }
    void setLocalizedAdditionalDescription(const QString &description);

    bool isCancelled() const { return cancelled_; }
    void cancel();

signals:
    // After any count or description changed.
    void changed();
    void indeterminateChanged(bool indeterminate);
    void cancelled();

private:
    void setCounts(qint64 total, qint64 completed);

    qint64 totalUnitCount_ = 0;
    qint64 completedUnitCount_ = 0;
    QString localizedDescription_;
    QString localizedAdditionalDescription_;
    bool cancelled_ = false;
};

} // namespace qw
