#pragma once

#include "platform/text/DisplayableID.h"

#include <QSizeF>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>

namespace qw {

class PrintContentView;

// Hosts the content view of one printed object in the print view: lays it out in `contentSize` (the
// printable width and the height its content reported) and answers that size as its own.
class PrintHostingView : public QWidget
{
    Q_OBJECT

public:
    PrintHostingView(std::unique_ptr<PrintContentView> contentView, const DisplayableID &displayedObjectID,
                     QWidget *parent = nullptr);
    ~PrintHostingView() override;

    const DisplayableID &displayedObjectID() const { return displayedObjectID_; }

    // 1 for the first object of a run that got a hosting view, then one more for each further one.
    int pageNumber() const { return pageNumber_; }
    void setPageNumber(int number) { pageNumber_ = number; }
    QSizeF contentSize() const { return contentSize_; }
    void setContentSize(QSizeF size) { contentSize_ = size; }

    QSize sizeHint() const override { return contentSize_.toSize(); }
    QRectF lineRectAt(double y) const;
    QList<QRectF> itemFrames() const;
    bool isReadyToPrint() const;

signals:
    // The height the hosted content needs (PrintContentView::heightReported).
    void heightReported(int height);

private:
    PrintContentView *contentView_;
    DisplayableID displayedObjectID_;
    int pageNumber_ = 0;
    QSizeF contentSize_{100, 200};
};

} // namespace qw
