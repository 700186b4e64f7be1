#pragma once

#include "window/ViewEnv.h"

#include <QWidget>

namespace qw {

class Displayable;

// The base of every view of the document window: a widget whose refresh() derives everything it shows
// from its model and state objects. Observers call scheduleRefresh(), which runs refresh() once, after
// the current event, however many announcements arrived (state objects announce on every assignment).
// Every view also refreshes after each change of its document's settings (fonts, measures, colours).
// willDisappear() runs when the page area takes the view away, before it is deleted: the place to store
// the view's state.
class RefreshingView : public QWidget
{
    Q_OBJECT

public:
    explicit RefreshingView(ViewEnv env, QWidget *parent = nullptr);
    ~RefreshingView() override;

    const ViewEnv &env() const { return env_; }

    void scheduleRefresh();
    // Runs a pending refresh now (tests, and views that must be measured at once).
    void refreshNow();
    bool isRefreshPending() const { return refreshPending_; }

    // Refreshes after every announcement of the object, for as long as this view lives.
    void observe(Displayable *object);
    template<typename Sender, typename Signal>
    void observe(Sender *sender, Signal signal)
    {
        if (sender)
            connect(sender, signal, this, &RefreshingView::scheduleRefresh);
    }

    virtual void willDisappear() {}

protected:
    virtual void refresh() = 0;

private:
    ViewEnv env_;
    bool refreshPending_ = false;
};

} // namespace qw
