#pragma once

#include "model/PageController.h"
#include "platform/text/DisplayableID.h"
#include "window/RefreshingView.h"

#include <QPointer>

#include <memory>

class QParallelAnimationGroup;

namespace qw {

// The page area of the document window: it shows the displayed object of the document's page controller
// with the view the PageViewFactory makes for it, and slides each new object in.
//
// It holds two slots, each with an identifier, and shows exactly one (slot 1 while toggleDisplay() is
// true). Every announcement of the page controller stores the displayed identifier in the hidden slot and
// swaps the slots: the new slot's view, always a new one with new view states, slides in from the
// trailing edge while the old one leaves to the leading edge, or the other way round when the new object's
// page number is below the old one's (navigatingBackward). The old view gets willDisappear() before the
// new one is built, so the new one loads the state the old one stores.
class ContentPage : public RefreshingView
{
    Q_OBJECT

public:
    static constexpr int slideMilliseconds = 100;

    explicit ContentPage(ViewEnv env, QWidget *parent = nullptr);
    ~ContentPage() override;

    bool toggleDisplay() const { return toggleDisplay_; }
    const DisplayableID &page1ID() const { return page1ID_; }
    const DisplayableID &page2ID() const { return page2ID_; }
    // The view of the slot shown.
    RefreshingView *currentView() const { return current_; }
    // The direction of the last slide; one flag for the whole application.
    static bool navigatingBackward();

    // Slides are instant while animations are off (tests).
    void setAnimated(bool animated) { animated_ = animated; }

signals:
    // After each swap, with the identifier now shown.
    void displayedObjectChanged(const qw::DisplayableID &id);

protected:
    void refresh() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The document's page controller, or (before its store is open) a controller of our own that resolves
    // nothing.
    PageController &pageController();
    // True when it connected another controller than before.
    bool connectPageController();
    void pageControllerDidChange();
    void showSlot(const DisplayableID &id, bool slideBackward);
    void storeLeavingView(RefreshingView *view);
    void retireView(RefreshingView *view);

    bool toggleDisplay_ = false;
    DisplayableID page1ID_;
    DisplayableID page2ID_;
    // What the visible slot shows (a slot that starts empty shows the displayed object).
    DisplayableID shownID_;
    QPointer<PageController> connectedController_;
    std::unique_ptr<PageController> standInController_;
    QPointer<RefreshingView> current_;
    QPointer<QParallelAnimationGroup> slide_;
    bool animated_ = true;
};

} // namespace qw
