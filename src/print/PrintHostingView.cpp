/*
 * Takes over one content view as its child, passes its height reports up and forwards geometry and
 * readiness queries down unchanged.
 */
#include "print/PrintHostingView.h"

#include "print/PrintContentView.h"

namespace qw {

PrintHostingView::PrintHostingView(std::unique_ptr<PrintContentView> contentView,
                                   const DisplayableID &displayedObjectID, QWidget *parent)
    : QWidget(parent)
    , contentView_(contentView.release())
    , displayedObjectID_(displayedObjectID)
{
    // As parent, this widget now owns the released view and deletes it.
    contentView_->setParent(this);
    // At the origin both views share coordinates, so lineRectAt and itemFrames need no
    // translation.
    contentView_->move(0, 0);
    contentView_->show();
    connect(contentView_, &PrintContentView::heightReported, this, &PrintHostingView::heightReported);
}

PrintHostingView::~PrintHostingView() = default;

QRectF PrintHostingView::lineRectAt(double y) const
{
    return contentView_->lineRectAt(y);
}

QList<QRectF> PrintHostingView::itemFrames() const
{
    return contentView_->itemFrames();
}

bool PrintHostingView::isReadyToPrint() const
{
    return contentView_->isReadyToPrint();
}

} // namespace qw

#include "moc_PrintHostingView.cpp"
