/*
 * Stacks the hosting views from their content sizes and keeps the print view's fixed size in step
 * with them. A height reported by a hosting view comes in through its signal, changes that view's
 * content size, is added to the stored total as a difference, and ends in applyGeometry, which
 * places the whole stack anew. Queries by height go to the hosting view under that point and come
 * back in the print view's coordinates.
 */
#include "print/PrintView.h"

#include "print/PrintHostingView.h"

#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

constexpr double kMinimumChange = 1.0;
constexpr double kMinimumWidth = 10.0;

bool changesBy(const std::optional<double> &current, double value)
{
    // An unset constraint counts as changed whatever the value, so the first size is taken even
    // when tiny.
    return !current || std::abs(*current - value) > kMinimumChange;
}

} // namespace

PrintView::PrintView(QWidget *parent)
    : QWidget(parent)
{
}

PrintView::~PrintView() = default;

void PrintView::addHostingViews(const QList<PrintHostingView *> &hostingViews)
{
    hostingViews_ = hostingViews;
    double width = kMinimumWidth;
    double height = 0;
    for (PrintHostingView *view : hostingViews_) {
        view->setParent(this);
        // setParent hides a widget, so show has to come after it.
        view->show();
        connect(view, &PrintHostingView::heightReported, this,
                [this, id = view->displayedObjectID()](int reported) { setHostingViewHeight(reported, id); });
        width = std::max(width, view->contentSize().width());
        height += view->contentSize().height();
    }
    setSizeConstraints(width, height);
}

void PrintView::setSizeConstraints(std::optional<double> width, std::optional<double> height)
{
    // An empty argument leaves that constraint as it was.
    if (height && changesBy(height_, *height))
        height_ = height;
    if (width && changesBy(width_, *width)) {
        const bool replacing = width_.has_value();
        width_ = width;
        if (replacing)
            QTextStream(stdout) << "Adding a hosting view width constraint1: "
                                << (std::floor(*width) == *width ? QString::number(*width, 'f', 1) : QString::number(*width)) << '\n';
    }
    applyGeometry();
}

void PrintView::adjustHeight(double difference)
{
    // Without a stored height the difference is added to the widget's current height.
    height_ = height_.value_or(double(this->height())) + difference;
    applyGeometry();
}

void PrintView::setHostingViewHeight(double height, const DisplayableID &id)
{
    const auto found = std::find_if(hostingViews_.cbegin(), hostingViews_.cend(),
                                    [&id](const PrintHostingView *view) { return view->displayedObjectID() == id; });
    if (found == hostingViews_.cend())
        return;
    PrintHostingView *view = *found;
    const double difference = height - view->contentSize().height();
    if (std::abs(difference) <= kMinimumChange)
        return;
    // The content size must change before adjustHeight, because applyGeometry stacks by content
    // sizes. From 40 to a reported 55, the difference 15 takes a print view of 100 to 115 and
    // moves the views below down.
    view->setContentSize({view->contentSize().width(), height});
    adjustHeight(difference);
}

void PrintView::applyGeometry()
{
    int top = 0;
    for (PrintHostingView *view : hostingViews_) {
        const QSize size = view->contentSize().toSize();
        view->setGeometry(0, top, size.width(), size.height());
        top += size.height();
    }
    setFixedSize(int(std::ceil(width_.value_or(kMinimumWidth))), std::max(1, int(std::ceil(height_.value_or(top)))));
}

QRectF PrintView::lineRectAt(double y) const
{
    for (const PrintHostingView *view : hostingViews_) {
        // The bottom edge belongs to the next view, so a height on the seam finds one view.
        if (y < view->y() || y >= view->y() + view->height())
            continue;
        const QRectF local = view->lineRectAt(y - view->y());
        return local.isNull() ? local : local.translated(view->pos());
    }
    return {};
}

QList<QRectF> PrintView::itemFrames() const
{
    QList<QRectF> frames;
    for (const PrintHostingView *view : hostingViews_) {
        for (const QRectF &frame : view->itemFrames())
            frames.append(frame.translated(view->pos()));
    }
    return frames;
}

bool PrintView::isReadyToPrint() const
{
    // With no hosting views this is true, so an empty print view does not hold up a wait.
    return std::all_of(hostingViews_.cbegin(), hostingViews_.cend(),
                       [](const PrintHostingView *view) { return view->isReadyToPrint(); });
}

} // namespace qw

#include "moc_PrintView.cpp"
