/*
 * Keeps one task's unit counts, descriptions and cancel flag, and signals when they change. The
 * count setters and setIndeterminate all go through setCounts; the fraction and the indeterminate
 * state are computed from the counts on demand.
 */
#include "app/ProgressObject.h"

namespace qw {

ProgressObject::ProgressObject(QObject *parent) : QObject(parent) {}

void ProgressObject::setTotalUnitCount(qint64 count)
{
    setCounts(count, completedUnitCount_);
}

void ProgressObject::setCompletedUnitCount(qint64 count)
{
    setCounts(totalUnitCount_, count);
}

double ProgressObject::fractionCompleted() const
{
    // Guards against dividing by zero. The result has no upper cap: 3 of 2 units gives 1.5.
    if (totalUnitCount_ <= 0 || completedUnitCount_ < 0)
        return 0;
    return static_cast<double>(completedUnitCount_) / static_cast<double>(totalUnitCount_);
}

bool ProgressObject::isIndeterminate() const
{
    // 0 of 0 is indeterminate, 5 of 0 is not.
    return totalUnitCount_ < 0 || completedUnitCount_ < 0 || (totalUnitCount_ == 0 && completedUnitCount_ == 0);
}

void ProgressObject::setIndeterminate(bool indeterminate)
{
    // Turning it on discards both counts; turning it off from 0 of 0 gives 0 of 1.
    if (indeterminate)
        setCounts(0, 0);
    else if (totalUnitCount_ == 0)
        setCounts(1, completedUnitCount_);
}

void ProgressObject::setCounts(qint64 total, qint64 completed)
{
    if (total == totalUnitCount_ && completed == completedUnitCount_)
        return;
    // Must be read before the counts it derives from are overwritten.
    const bool wasIndeterminate = isIndeterminate();
    totalUnitCount_ = total;
    completedUnitCount_ = completed;
    emit changed();
    if (isIndeterminate() != wasIndeterminate)
        emit indeterminateChanged(isIndeterminate());
}

void ProgressObject::setLocalizedDescription(const QString &description)
{
    if (description == localizedDescription_)
        return;
    localizedDescription_ = description;
    emit changed();
}

void ProgressObject::setLocalizedAdditionalDescription(const QString &description)
{
    if (description == localizedAdditionalDescription_)
        return;
    localizedAdditionalDescription_ = description;
    emit changed();
}

void ProgressObject::cancel()
{
    if (cancelled_)
        return;
    // Set before the signal, so a slot that calls cancel() again returns at once.
    cancelled_ = true;
    emit cancelled();
}

} // namespace qw

#include "moc_ProgressObject.cpp"
