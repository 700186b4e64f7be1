#pragma once

#include "window/ViewEnv.h"

#include <QWidget>

#include <optional>

namespace qw {

// A strip on the document's background with a 1-point divider down its middle, dragged sideways to share
// the width between what stands on either side. The left button starts a drag; from `minimumDragDistance`
// points of movement on, each move reports the horizontal translation since the press (right is
// positive), and the left button's release reports the end and whether the pointer got that far.
class DividerStrip : public QWidget
{
    Q_OBJECT

public:
    DividerStrip(ViewEnv env, double minimumDragDistance, QWidget *parent);

signals:
    void dragTranslated(double translation);
    void released(bool dragged);

protected:
    virtual QColor dividerColor() const = 0;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ViewEnv env_;
    double minimumDragDistance_;
    std::optional<double> pressX_;
    bool dragging_ = false;
};

} // namespace qw
