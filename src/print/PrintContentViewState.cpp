#include "print/PrintContentViewState.h"

#include "platform/NotificationCenter.h"

namespace qw {

namespace {

const QString kFontScalingChanged = QStringLiteral("fontScalingChanged");
const QString kFormerScaleFactorKey = QStringLiteral("formerScaleFactor");
const QString kDocumentWindowDidResize = QStringLiteral("documentWindowDidResize");

} // namespace

void PrintContentViewState::setScaleFactor(double factor)
{
    const double former = scaleFactor_;
    scaleFactor_ = factor;
    NotificationCenter::defaultCenter().post(kFontScalingChanged, this, {{kFormerScaleFactorKey, former}});
    emit changed();
}

void PrintContentViewState::setContentSize(QSizeF size)
{
    if (size == contentSize_)
        return;
    contentSize_ = size;
    NotificationCenter::defaultCenter().post(kDocumentWindowDidResize, this);
    emit changed();
}

void PrintContentViewState::setWindowViewsStates(const QHash<QUuid, QByteArray> &states)
{
    windowViewsStates_ = states;
    emit changed();
}

} // namespace qw
