#include "window/DisclosureRow.h"

namespace qw {

DisclosureRow::DisclosureRow(ViewEnv env, Binding<bool> open, QWidget *parent)
    : QWidget(parent)
    , open_(std::move(open))
    , headerWidget_(new QWidget(this))
    , header_(new QHBoxLayout(headerWidget_))
    , arrow_(new DisclosureArrow(env, headerWidget_))
    , bodyWidget_(new QWidget(this))
    , body_(new QVBoxLayout(bodyWidget_))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(headerWidget_);
    column->addWidget(bodyWidget_);
    header_->setContentsMargins(0, 0, 0, 0);
    header_->setSpacing(0);
    header_->addWidget(arrow_);
    body_->setContentsMargins(0, 0, 0, 0);
    arrow_->setButtonScaleFactor(env.scaleFactor());
    overlay_ = new LineOverlay(this);
    connect(arrow_, &DisclosureArrow::tapped, this, &DisclosureRow::arrowTapped);
    refresh();
}

void DisclosureRow::refresh()
{
    const bool open = open_.get();
    arrow_->setOpen(open);
    bodyWidget_->setVisible(open);
}

} // namespace qw
