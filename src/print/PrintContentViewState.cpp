/*
 * Keeps a printed object's state and emits changed, on which the content view evaluates again.
 */
#include "print/PrintContentViewState.h"

namespace qw {

void PrintContentViewState::setScaleFactor(double factor)
{
    // Announced even when equal, so an unconditional call during an evaluation would queue
    // evaluations forever.
    storeScaleFactor(factor);
    emit changed();
}

void PrintContentViewState::setContentSize(QSizeF size)
{
    if (size == contentSize())
        return;
    storeContentSize(size);
    emit changed();
}

void PrintContentViewState::setWindowViewsStates(const QHash<QUuid, QByteArray> &states)
{
    windowViewsStates_ = states;
    emit changed();
}

} // namespace qw

#include "moc_PrintContentViewState.cpp"
