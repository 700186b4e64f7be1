#pragma once

#include "window/DividerStrip.h"

namespace qw {

// The 5-point bar between side pane and page area, on the document's background. Dragging it reports the
// horizontal movement since the previous report (right is positive), and the drag's end.
class PaneSeparator : public DividerStrip
{
    Q_OBJECT

public:
    explicit PaneSeparator(ViewEnv env, QWidget *parent = nullptr);

signals:
    void dragged(double movement);
    void dragEnded();

protected:
    QColor dividerColor() const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    double reportedTranslation_ = 0;
};

} // namespace qw
