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
        // When the body's content shrinks (a text's room for typing given back, say), the row keeps its
        // former height until its parent's layout has taken the new one, a pass later, and a frame may be
        // painted in between: the room left over goes below the body then, never above the header or the
        // body, so nothing shown moves. The spacer grows, but does not make the row expanding.
        column_->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
        column_->setStretch(column_->count() - 1, 1);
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
