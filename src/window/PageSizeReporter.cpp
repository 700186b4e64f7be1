/*
 * Reports the last measured rectangle to the print path, first sending the date and then calling
 * the receiver, each only where it is set.
 */
#include "window/PageSizeReporter.h"

#include <QDateTime>

namespace qw {

PageSizeReporter::PageSizeReporter(PrintEnvironment printEnvironment, bool report, HeightReceiver receiver)
    : printEnvironment_(std::move(printEnvironment))
    , report_(report)
    , receiver_(std::move(receiver))
{
}

void PageSizeReporter::reportPageSizes(const QList<layoutvalues::PageSizeData> &sizes) const
{
    if (!report_ || sizes.isEmpty())
        return;
    const layoutvalues::PageSizeData &last = sizes.constLast();
    // The bottom edge includes any offset above the rectangle, which its own height would leave
    // out.
    const double height = last.bounds.bottom();
    if (height == 0)
        return;
    if (printEnvironment_.designPublisher)
        printEnvironment_.designPublisher->send(QDateTime::currentDateTime());
    if (receiver_)
        receiver_(height, last.displayedObject);
}

} // namespace qw
