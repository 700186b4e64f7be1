#pragma once

#include "window/Binding.h"
#include "window/DisclosureArrow.h"
#include "window/LineMarks.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

namespace qw {

// An outline line: a header row (the disclosure arrow, then whatever the line puts into header()) above a
// body that shows only while the line is open, under the overlay of selection frame and drop indicator.
// The open flag lives elsewhere (a view state) and is reached through a binding; the row shows it on
// refresh() and reports taps on the arrow; the owner applies the outline tap rule (applyOutlineTap).
//
// Most lines of a long outline or printed page never hold anything below their header nor show a frame
// or drop line: the body is made when first asked for, the overlay when it first has something to show.
class DisclosureRow : public QWidget
{
    Q_OBJECT

public:
    DisclosureRow(ViewEnv env, Binding<bool> open, QWidget *parent = nullptr);

    QHBoxLayout *header() const { return header_; }
    QVBoxLayout *body();
    bool hasBody() const { return bodyWidget_ != nullptr; }
    QWidget *headerWidget() const { return headerWidget_; }
    DisclosureArrow *arrow() const { return arrow_; }
    // Null until the row was first selected or showed a drop position.
    LineOverlay *overlay() const { return marks_.overlay(); }
    const Binding<bool> &openBinding() const { return open_; }

    bool isSelected() const { return marks_.isSelected(); }
    void setSelected(bool selected) { marks_.setSelected(selected); }
    DropPosition dropPosition() const { return marks_.dropPosition(); }
    // `titleHeight` places the "below" line.
    void setDropPosition(DropPosition position, int titleHeight) { marks_.setDropPosition(position, titleHeight); }

    // Shows the bound flag: the arrow's direction and whether the body is shown.
    void refresh();

signals:
    void arrowTapped(Qt::KeyboardModifiers modifiers);

private:
    Binding<bool> open_;
    QVBoxLayout *column_;
    QWidget *headerWidget_;
    QHBoxLayout *header_;
    DisclosureArrow *arrow_;
    QWidget *bodyWidget_ = nullptr;
    QVBoxLayout *body_ = nullptr;
    LineMarks marks_{this};
};

} // namespace qw
