#include "preferences/PreferenceView.h"

#include "app/QuirewrightDocument.h"
#include "app/WindowPlacement.h"
#include "preferences/AppFontSelector.h"
#include "preferences/DocumentStyleSelector.h"
#include "preferences/MiscPreferences.h"
#include "preferences/ParagraphStyleSelector.h"
#include "preferences/PreferenceViewState.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qw {

namespace {

const char *const tabLabels[] = {"Fonts", "Paragraph", "Document", "Miscellaneous"};

} // namespace

PreferenceView::PreferenceView(OwningDocument *document, QWidget *parent)
    : QWidget(parent)
    , document_(document)
    , viewState_(new PreferenceViewState(this))
{
    viewState_->initialize(document);

    // The tabs and the button under them keep their natural size, centred in the window however large
    // it is; the button stands under the tabs' trailing edge.
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(25);
    tabs_ = new QTabWidget(content);
    for (const char *label : tabLabels) {
        auto *page = new QWidget(tabs_);
        new QVBoxLayout(page);
        tabs_->addTab(page, QString::fromLatin1(label));
    }
    layout->addWidget(tabs_);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    revertAll_ = new QPushButton(QStringLiteral("Revert All to Default"), content);
    connect(revertAll_, &QPushButton::clicked, viewState_, &PreferenceViewState::revertAllToDefault);
    buttons->addWidget(revertAll_);
    layout->addLayout(buttons);
    auto *centring = new QVBoxLayout(this);
    centring->addWidget(content, 0, Qt::AlignCenter);

    // The window has no menu bar of its own, so the document windows' Close (Ctrl+W) never reaches it.
    auto *closeWindow = new QShortcut(QKeySequence::Close, this);
    closeWindow->setContext(Qt::WindowShortcut);
    connect(closeWindow, &QShortcut::activated, this, [this] { window()->close(); });

    showPane(PreferenceTab::fonts);
    shownTab_ = 0;
    connect(tabs_, &QTabWidget::currentChanged, this, &PreferenceView::tabChanged);
}

PreferenceView::~PreferenceView() = default;

PreferenceTab PreferenceView::selectedTab() const
{
    return PreferenceTab(tabs_->currentIndex());
}

void PreferenceView::selectTab(PreferenceTab tab)
{
    tabs_->setCurrentIndex(int(tab));
}

void PreferenceView::showPane(PreferenceTab tab)
{
    if (panes_[size_t(tab)])
        return;
    QWidget *page = tabs_->widget(int(tab));
    PreferencePane *pane = nullptr;
    switch (tab) {
    case PreferenceTab::fonts:
        pane = new AppFontSelector(document_, *viewState_, page);
        break;
    case PreferenceTab::paragraph:
        pane = new ParagraphStyleSelector(document_, *viewState_, page);
        break;
    case PreferenceTab::document:
        pane = new DocumentStyleSelector(document_, *viewState_, page);
        break;
    case PreferenceTab::miscellaneous:
        pane = new MiscPreferences(document_, *viewState_, page);
        break;
    }
    page->layout()->addWidget(pane);
    panes_[size_t(tab)] = pane;
    keepRevertAllLastInTabOrder();
}

void PreferenceView::keepRevertAllLastInTabOrder()
{
    // A pane made later joins the end of the window's focus chain, behind the button; Tab from the tab
    // bar goes through the pane on display first. The chain runs on to the window itself, passing the
    // pop-up windows of combo boxes, which belong to no pane. Tab order links only widgets that take
    // the focus.
    QWidget *last = revertAll_;
    for (QWidget *next = revertAll_->nextInFocusChain(); next != revertAll_ && next != this && !next->isAncestorOf(this);
         next = next->nextInFocusChain()) {
        if (isAncestorOf(next) && next->focusPolicy() != Qt::NoFocus)
            last = next;
    }
    if (last != revertAll_)
        QWidget::setTabOrder(last, revertAll_);
}

void PreferenceView::tabChanged(int index)
{
    if (shownTab_ >= 0 && panes_[size_t(shownTab_)])
        panes_[size_t(shownTab_)]->paneDidDisappear();
    shownTab_ = index;
    if (index >= 0)
        showPane(PreferenceTab(index));
}

void PreferenceView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window exists once the view is shown in it. Filters run last-installed first, so at closing
    // the pane on display disappears before the view state saves every pane.
    QWidget *top = window();
    viewState_->watchWindow(top);
    // Putting the view into its window rebuilt the focus chain.
    keepRevertAllLastInTabOrder();
    top->removeEventFilter(this);
    top->installEventFilter(this);
}

bool PreferenceView::eventFilter(QObject *watched, QEvent *event)
{
    // The pane on display disappears with the window, before the window's state saves every pane.
    if (watched == window() && event->type() == QEvent::Close && shownTab_ >= 0 && panes_[size_t(shownTab_)])
        panes_[size_t(shownTab_)]->paneDidDisappear();
    return QWidget::eventFilter(watched, event);
}

QString PreferenceView::documentWindowTitle(const QuirewrightDocument &document)
{
    if (document.databaseURL().isEmpty())
        return QStringLiteral("Document Preferences");
    return QFileInfo(document.packagePath()).completeBaseName() + QStringLiteral(" Preferences");
}

void openDocumentPreferences(QuirewrightDocument &document)
{
    QWidget *window = document.preferenceWindow();
    if (!window) {
        window = new QWidget(nullptr, Qt::Window);
        window->setWindowTitle(PreferenceView::documentWindowTitle(document));
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new PreferenceView(&document, window));
        placeNewWindow(*window, QSize(1000, 800));
        QObject::connect(&document, &QObject::destroyed, window, &QObject::deleteLater);
        document.setPreferenceWindow(window);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace qw

#include "moc_PreferenceView.cpp"
