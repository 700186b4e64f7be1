#pragma once

#include "window/Binding.h"
#include "window/DisclosureArrow.h"
#include "window/LineOverlay.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

namespace qw {

// An outline line: a header row (the disclosure arrow, then whatever the line puts into header()) above a
// body that shows only while the line is open, under the overlay of selection frame and drop indicator.
// The open flag lives elsewhere (a view state) and is reached through a binding; the row shows it on
// refresh() and reports taps on the arrow; the owner applies the outline tap rule (applyOutlineTap).
class DisclosureRow : public QWidget
{
    Q_OBJECT

public:
    DisclosureRow(ViewEnv env, Binding<bool> open, QWidget *parent = nullptr);

    QHBoxLayout *header() const { return header_; }
    QVBoxLayout *body() const { return body_; }
    QWidget *headerWidget() const { return headerWidget_; }
    DisclosureArrow *arrow() const { return arrow_; }
    LineOverlay *overlay() const { return overlay_; }
    const Binding<bool> &openBinding() const { return open_; }

    // Shows the bound flag: the arrow's direction and whether the body is shown.
    void refresh();

signals:
    void arrowTapped(Qt::KeyboardModifiers modifiers);

private:
    Binding<bool> open_;
    QWidget *headerWidget_;
    QHBoxLayout *header_;
    DisclosureArrow *arrow_;
    QWidget *bodyWidget_;
    QVBoxLayout *body_;
    LineOverlay *overlay_;
};

} // namespace qw
