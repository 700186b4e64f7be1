#include "window/RefreshingView.h"

#include "model/settings/DocumentDefaults.h"
#include "platform/text/Displayable.h"

namespace qw {

RefreshingView::RefreshingView(ViewEnv env, QWidget *parent) : QWidget(parent), env_(std::move(env))
{
    // Every view reads its fonts, measures and colours from the document's settings when it refreshes:
    // a preference window's save (or its undo) shows in every open page at once.
    if (env_.document)
        observe(env_.document->documentDefaults(), &DocumentDefaults::settingsChanged);
}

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
