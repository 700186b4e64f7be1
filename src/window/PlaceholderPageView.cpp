/*
 * Shows a header line, a title and a short notice for one displayable object. The constructor
 * builds the widgets, subscribes to the object, the window's view state and renumbering, then
 * fills everything through refresh(). Later announcements only schedule that same refresh(), which
 * derives all texts and the title's font size afresh.
 */
#include "window/PlaceholderPageView.h"

#include "platform/store/ManagedObject.h"
#include "platform/text/Displayable.h"
#include "window/DisplayedObjectTitle.h"
#include "window/PageHeaderLine.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qw {

namespace {
constexpr int pageBorder = 30;
constexpr double titlePixelSize = 18;
} // namespace

PlaceholderPageView::PlaceholderPageView(Displayable *object, ViewEnv env, QWidget *parent)
    : RefreshingView(std::move(env), parent)
    , object_(object)
    , header_(new PageHeaderLine(this->env(), this))
    , title_(new QLabel(this))
    , notice_(new QLabel(this))
{
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setObjectName(QStringLiteral("placeholderTitle"));
    notice_->setTextFormat(Qt::PlainText);
    notice_->setEnabled(false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(pageBorder, 10, pageBorder, pageBorder);
    column->addWidget(header_);
    column->addSpacing(10);
    column->addWidget(title_);
    column->addWidget(notice_);
    column->addStretch(1);
    observe(object);
    observe(this->env().contentViewState.data(), &ContentViewState::objectDidChange);
    header_->followRenumbering([this] { scheduleRefresh(); });
    // The first fill runs directly, so titleText() has its value as soon as the constructor ends.
    refresh();
}

QString PlaceholderPageView::titleText() const
{
    return title_->text();
}

void PlaceholderPageView::refresh()
{
    // A managed object deleted since, or one whose document closed, is shown as nothing and never read.
    const auto *managed = dynamic_cast<const ManagedObject *>(object_);
    const bool storeOpen = env().document && env().document->objectContext();
    // The store is tested first, so isDeleted() is not asked once the document has closed. An
    // object that is not a ManagedObject passes through as it is.
    Displayable *object = managed && (!storeOpen || managed->isDeleted()) ? nullptr : object_;
    title_->setText(displayedObjectTitle(object));
    QFont font = title_->font();
    font.setBold(true);
    // Qt needs a pixel size above zero, hence the lower bound of 1. At a scale of 1.33 the title
    // gets 18 * 1.33 = 23.94, rounded to 24.
    font.setPixelSize(std::max(1, qRound(titlePixelSize * env().scaleFactor())));
    title_->setFont(font);
    notice_->setText(object ? QStringLiteral("This page has no view of its own yet.") : QString());
    header_->setPageNumberText(object ? QString::number(object->pageNumber()) : QString());
}

} // namespace qw

#include "moc_PlaceholderPageView.cpp"
