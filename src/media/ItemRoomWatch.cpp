#include "media/ItemRoomWatch.h"

#include <QEvent>
#include <QWidget>

namespace qw {

ItemRoomWatch::ItemRoomWatch(QWidget *view, std::function<void()> changed)
    : QObject(view), view_(view), text_(view->parentWidget()), changed_(std::move(changed))
{
    view_->installEventFilter(this);
    if (text_)
        text_->installEventFilter(this);
}

int ItemRoomWatch::textWidth() const
{
    return text_ ? text_->width() : -1;
}

void ItemRoomWatch::fitted(bool roomKnown)
{
    fittedLeft_ = roomKnown ? view_->x() : -1;
    fittedTextWidth_ = roomKnown ? textWidth() : -1;
}

bool ItemRoomWatch::eventFilter(QObject *watched, QEvent *event)
{
    const bool moved = watched == view_ && event->type() == QEvent::Move && view_->x() != fittedLeft_;
    const bool resized = watched == text_ && event->type() == QEvent::Resize && textWidth() != fittedTextWidth_;
    if (moved || resized)
        changed_();
    return false;
}

} // namespace qw
