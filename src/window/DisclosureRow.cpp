#include "window/DisclosureRow.h"

namespace qw {

DisclosureRow::DisclosureRow(ViewEnv env, Binding<bool> open, QWidget *parent)
    : QWidget(parent)
    , open_(std::move(open))
    , column_(new QVBoxLayout(this))
    , headerWidget_(new QWidget(this))
    , header_(new QHBoxLayout(headerWidget_))
    , arrow_(new DisclosureArrow(env, headerWidget_))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(headerWidget_);
    header_->setContentsMargins(0, 0, 0, 0);
    header_->setSpacing(0);
    header_->addWidget(arrow_);
    arrow_->setButtonScaleFactor(env.scaleFactor());
    connect(arrow_, &DisclosureArrow::tapped, this, &DisclosureRow::arrowTapped);
    refresh();
}

QVBoxLayout *DisclosureRow::body()
{
    if (!bodyWidget_) {
        bodyWidget_ = new QWidget(this);
        body_ = new QVBoxLayout(bodyWidget_);
        body_->setContentsMargins(0, 0, 0, 0);
        column_->addWidget(bodyWidget_);
        bodyWidget_->setVisible(open_.get());
    }
    return body_;
}

void DisclosureRow::refresh()
{
    const bool open = open_.get();
    arrow_->setOpen(open);
    if (bodyWidget_)
        bodyWidget_->setVisible(open);
}

} // namespace qw

#include "moc_DisclosureRow.cpp"
