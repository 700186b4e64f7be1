#pragma once

#include "platform/text/DisplayableID.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace qw {

class PrintHostingView;

// The stack of hosting views that is printed: each hosting view at the left edge, directly under the one
// before, sized to its content size; the print view itself as wide as the widest (at least 10) and as
// high as all of them. When a printed object reports the height it really needs, its hosting view and
// the print view follow; changes of 1.0 or less are ignored. Every printed object of a run is laid out
// in a print view of its own, which the PDF writer then paints page by page.
class PrintView : public QWidget
{
    Q_OBJECT

public:
    explicit PrintView(QWidget *parent = nullptr);
    ~PrintView() override;

    // Takes the hosting views (in stacking order), sizes everything from their content sizes and follows
    // the heights their content views report from then on.
    void addHostingViews(const QList<PrintHostingView *> &hostingViews);

    // The fixed width and height of the print view, when set. A width that replaces another one is
    // written to the standard output.
    std::optional<double> widthConstraint() const { return width_; }
    std::optional<double> heightConstraint() const { return height_; }
    void setSizeConstraints(std::optional<double> width, std::optional<double> height);
    void adjustHeight(double difference);
    // The hosting view of `object` takes `height`; the print view grows or shrinks by the difference.
    // Identifiers match on their UUID and their kind.
    void setHostingViewHeight(double height, const DisplayableID &object);

    // The line of text at `y` in the printed view there; a null rectangle where there is none.
    QRectF lineRectAt(double y) const;
    // The frames of every item in the printed views.
    QList<QRectF> itemFrames() const;
    // False while a printed view still waits for content.
    bool isReadyToPrint() const;

private:
    void applyGeometry();

    QList<PrintHostingView *> hostingViews_;
    std::optional<double> width_;
    std::optional<double> height_;
};

} // namespace qw
