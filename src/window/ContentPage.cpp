#include "window/ContentPage.h"

#include "platform/text/Displayable.h"
#include "window/PageViewFactory.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QResizeEvent>

namespace qw {

namespace {

// One flag for the whole process, shared by all content pages: it tells the direction of the
// latest page change in any of them.
bool &navigatingBackwardFlag()
{
    static bool backward = false;
    return backward;
}

// A slot that starts empty: a new UUID of its own and the kind none.
DisplayableID emptySlot()
{
    return DisplayableID(QUuid::createUuid(), DisplayableType::none);
}

} // namespace

ContentPage::ContentPage(ViewEnv env, QWidget *parent)
    : RefreshingView(std::move(env), parent)
    , page1ID_(emptySlot())
    , page2ID_(emptySlot())
{
    setAutoFillBackground(false);
    // The parameter env has been moved from, so the member function is called explicitly.
    // Observing the document lets refresh notice a new controller.
    if (this->env().document)
        observe(this->env().document.data(), &QuirewrightDocument::changed);
    refresh();
}

ContentPage::~ContentPage() = default;

bool ContentPage::navigatingBackward()
{
    return navigatingBackwardFlag();
}

PageController &ContentPage::pageController()
{
    if (PageController *controller = env().document ? env().document->pageController() : nullptr)
        return *controller;
    if (!standInController_)
        standInController_ = std::make_unique<PageController>();
    return *standInController_;
}

bool ContentPage::connectPageController()
{
    PageController *controller = &pageController();
    if (controller == connectedController_)
        return false;
    // Cuts the connections from the former controller, so that it can no longer turn this page.
    if (connectedController_)
        disconnect(connectedController_, nullptr, this, nullptr);
    connectedController_ = controller;
    connect(controller, &PageController::displayedObjectIDChanged, this, &ContentPage::pageControllerDidChange);
    return true;
}

// The first showing, and again when the document's own controller takes over from the stand-in.
void ContentPage::refresh()
{
    const bool controllerChanged = connectPageController();
    if (current_ && !controllerChanged)
        return;
    RefreshingView *leaving = current_;
    // Cleared so that showSlot finds no current view and places the new one without a slide.
    current_ = nullptr;
    storeLeavingView(leaving);
    showSlot(pageController().displayedObjectID(), false);
    retireView(leaving);
}

void ContentPage::pageControllerDidChange()
{
    PageController &controller = pageController();
    // Read before showSlot overwrites shownID_. A page that no longer exists counts as number 0.
    const Displayable *old = controller.dynamicPage(shownID_);
    const qint64 oldNumber = old ? old->pageNumber() : 0;
    const DisplayableID next = controller.displayedObjectID();
    const Displayable *incoming = controller.dynamicPage(next);
    // Going from page 5 to page 3 is backward, from 3 to 5 forward. Without an incoming page it is
    // backward if the old page had a number above 0. Set before showSlot, so views built there can
    // already read it.
    navigatingBackwardFlag() = incoming ? incoming->pageNumber() < oldNumber : oldNumber > 0;

    (toggleDisplay_ ? page2ID_ : page1ID_) = next;
    // The next change writes the other slot, so the two slots come to hold the ids of the last two
    // changes.
    toggleDisplay_ = !toggleDisplay_;
    RefreshingView *leaving = current_;
    storeLeavingView(leaving);
    showSlot(next, navigatingBackwardFlag());
    retireView(leaving);
    emit displayedObjectChanged(next);
}

void ContentPage::showSlot(const DisplayableID &id, bool slideBackward)
{
    if (slide_)
        slide_->stop();
    shownID_ = id;
    RefreshingView *view = PageViewFactory::makeView(pageController().dynamicPage(id), env());
    view->setParent(this);
    const QRect area = rect();
    // At a width of 800, going backward starts the new view at x = -800 and sends the old one to x
    // = 800; going forward mirrors this.
    const int offset = slideBackward ? -area.width() : area.width();
    view->setGeometry(animated_ && current_ ? area.translated(offset, 0) : area);
    view->show();
    if (animated_ && current_) {
        auto *group = new QParallelAnimationGroup(this);
        // No start value is set, so each animation begins at the view's present position; a view
        // caught in the middle of a slide leaves from where it stands.
        auto *enter = new QPropertyAnimation(view, "pos", group);
        enter->setDuration(slideMilliseconds);
        enter->setEasingCurve(QEasingCurve::OutQuad);
        enter->setEndValue(area.topLeft());
        auto *leave = new QPropertyAnimation(current_.data(), "pos", group);
        leave->setDuration(slideMilliseconds);
        leave->setEasingCurve(QEasingCurve::OutQuad);
        leave->setEndValue(area.topLeft() - QPoint(offset, 0));
        group->addAnimation(enter);
        group->addAnimation(leave);
        slide_ = group;
        group->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // Set only now, because the leaving animation above needs the old view in current_.
    current_ = view;
}

// Before the next view is built: it loads the records (the side column's width, the open flags) that the
// leaving view stores, so it must find them as the user left them.
void ContentPage::storeLeavingView(RefreshingView *view)
{
    if (view)
        view->willDisappear();
}

// The group deletes itself when stopped, so its destroyed signal comes both after a full slide and
// after one cut short.
void ContentPage::retireView(RefreshingView *view)
{
    if (!view || view == current_)
        return;
    // Gone once the slide is over; the view may still be inside a signal of its own.
    if (slide_)
        connect(slide_, &QObject::destroyed, view, &QObject::deleteLater);
    else
        view->deleteLater();
}

void ContentPage::resizeEvent(QResizeEvent *event)
{
    RefreshingView::resizeEvent(event);
    // A running slide would go on moving the view towards positions worked out for the old size.
    if (slide_)
        slide_->stop();
    if (current_)
        current_->setGeometry(rect());
}

} // namespace qw

#include "moc_ContentPage.cpp"
