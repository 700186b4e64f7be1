#include "window/RefreshingView.h"

#include "platform/text/Displayable.h"

namespace qw {

RefreshingView::RefreshingView(ViewEnv env, QWidget *parent) : QWidget(parent), env_(std::move(env)) {}

RefreshingView::~RefreshingView() = default;

void RefreshingView::scheduleRefresh()
{
    if (refreshPending_)
        return;
    refreshPending_ = true;
    // A refreshNow() in between has done the work already.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (refreshPending_)
                refreshNow();
        },
        Qt::QueuedConnection);
}

void RefreshingView::refreshNow()
{
    refreshPending_ = false;
    refresh();
}

void RefreshingView::observe(Displayable *object)
{
    if (object)
        object->onObjectDidChange(this, [this] { scheduleRefresh(); });
}

} // namespace qw

#include "moc_RefreshingView.cpp"
