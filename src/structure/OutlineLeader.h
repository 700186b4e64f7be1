#pragma once

#include <QPointer>
#include <QWidget>

namespace qw {

// The dotted leader between a line's title and its page number: dots 10 points apart along the title's
// baseline, taking whatever width the line leaves.
class OutlineLeader : public QWidget
{
    Q_OBJECT

public:
    explicit OutlineLeader(QWidget *parent = nullptr);

    // The dots follow the baseline of `title`'s text (a widget of the same window); without a title they
    // run along the bottom edge.
    void followBaselineOf(QWidget *title);
    // The y of the dots in this leader's coordinates.
    double dotsY() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> title_;
};

} // namespace qw
