#pragma once

#include "window/ViewEnv.h"

#include <QWidget>

namespace qw {

// The 10-point strip between a paragraph's text and its side note: a thin divider on the document's
// background that shows the resize cursor and reports horizontal drags (from 2 points of movement on),
// each with the translation since the press, and their end.
class ParagraphNoteSeparator : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumDragDistance = 2;

    explicit ParagraphNoteSeparator(ViewEnv env, QWidget *parent = nullptr);

signals:
    void dragChanged(double translation);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ViewEnv env_;
    std::optional<double> pressX_;
    bool dragging_ = false;
};

} // namespace qw
