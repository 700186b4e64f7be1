#pragma once

#include "window/ViewEnv.h"

#include <QWidget>

namespace qw {

// The 5-point bar between side pane and page area, on the document's background. Dragging it reports the
// horizontal movement since the previous report (right is positive), and the drag's end.
class PaneSeparator : public QWidget
{
    Q_OBJECT

public:
    explicit PaneSeparator(ViewEnv env, QWidget *parent = nullptr);

signals:
    void dragged(double movement);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ViewEnv env_;
    bool dragging_ = false;
    double lastGlobalX_ = 0;
};

} // namespace qw
