#include "window/ContentView.h"

#include "model/DocumentModel.h"
#include "model/PageController.h"
#include "platform/UserDefaults.h"
#include "platform/store/ObjectContext.h"
#include "window/ColorSchemePalette.h"
#include "window/ContentPage.h"
#include "window/DisplayedObjectTitle.h"
#include "window/DocumentBackground.h"
#include "window/PagePalette.h"
#include "window/PaletteFollowsParent.h"
#include "window/PaneSeparator.h"
#include "window/SectionsSidePane.h"
#include "window/SidePaneGeometry.h"
#include "window/WindowContentViewState.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace qw {

namespace {
const QString colorSchemeKey = QStringLiteral("colorScheme");

// Whether a change can alter the number or title of a shown object: sections, chapters, pages and
// paragraphs inserted, changed (renamed, moved, renumbered) or deleted.
bool changesNumberedObjects(const ObjectChanges &changes)
{
    const auto numbered = [](const ManagedObject *object) {
        const QString entity = object->entityName();
        return EntityName::isOutlineLevel(entity) || entity == EntityName::paragraph;
    };
    return std::any_of(changes.inserted.cbegin(), changes.inserted.cend(), numbered)
        || std::any_of(changes.updated.cbegin(), changes.updated.cend(), numbered)
        || std::any_of(changes.deleted.cbegin(), changes.deleted.cend(), numbered);
}
} // namespace

ContentView::ContentView(QuirewrightDocument *document, QWidget *parent)
    : ContentView(document, std::make_unique<ContentViewState>(), parent)
{
}

ContentView::ContentView(QuirewrightDocument *document, std::unique_ptr<ContentViewState> state, QWidget *parent)
    : RefreshingView(ViewEnv{document, state.get(), {}}, parent)
    , state_(std::move(state))
{
    PaletteFollowsParent::install();
    observe(state_.get(), &ContentViewState::objectDidChange);
    if (document)
        observe(document, &QuirewrightDocument::changed);
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == colorSchemeKey)
            applyColorScheme();
    });
    applyColorScheme();
    addNavigationActions();
    refresh();
}

ContentView::~ContentView()
{
    if (env().document)
        setContentViewStateOf(env().document, nullptr);
}

QWidget *ContentView::make(QuirewrightDocument *document, QMainWindow &window)
{
    // Made inside its window, so that it names the page shown in the window from the start.
    return new ContentView(document, &window);
}

void ContentView::refresh()
{
    if (!connected_ && env().document && env().document->isInitialized())
        connectDocument();
    layoutContent();
    // A change of the document's background comes as a change of the state.
    if (DocumentBackground::shownColor(state_.get()) != paletteBackground_)
        applyColorScheme();
    update();
}

// Once per window, when the document's store is open.
void ContentView::connectDocument()
{
    connected_ = true;
    QuirewrightDocument *document = env().document;
    state_->setDocument(document);
    state_->loadViewState();
    setContentViewStateOf(document, state_.get());
    state_->setRelativeDocumentViewWidth(ContentViewState::storedRelativeDocumentWidth(document));
    if (ObjectContext *context = document->objectContext())
        connect(context, &ObjectContext::objectsDidChange, this, &ContentView::outlineDidChange);
    buildContent();
}

void ContentView::buildContent()
{
    sidePane_ = new SectionsSidePane(env(), this);
    separator_ = new PaneSeparator(env(), this);
    page_ = new ContentPage(env(), this);
    connect(separator_, &PaneSeparator::dragged, this, &ContentView::separatorDragged);
    connect(separator_, &PaneSeparator::dragEnded, this, &ContentView::separatorReleased);
    connect(page_, &ContentPage::displayedObjectChanged, this, &ContentView::showDisplayedObjectName);
    for (QWidget *part : {static_cast<QWidget *>(sidePane_), static_cast<QWidget *>(separator_), static_cast<QWidget *>(page_)})
        part->show();
    showDisplayedObjectName();
}

void ContentView::layoutContent()
{
    if (!page_)
        return;
    const double windowWidth = width();
    const int sideWidth = qRound(sidepanegeometry::sidePaneWidth(state_->relativeDocumentViewWidth(), windowWidth));
    const int separatorWidth = int(sidepanegeometry::separatorWidth);
    sidePane_->setGeometry(0, 0, sideWidth, height());
    sidePane_->setVisible(sideWidth > 0);
    separator_->setGeometry(sideWidth, 0, separatorWidth, height());
    page_->setGeometry(sideWidth + separatorWidth, 0, std::max(0, width() - sideWidth - separatorWidth), height());

    const QSizeF windowSize(size());
    if (state_->windowSize() != windowSize)
        state_->setWindowSize(windowSize);
    const QSizeF pageSize(page_->size());
    if (sidepanegeometry::contentSizeChanged(state_->contentSize(), pageSize))
        state_->setContentSize(pageSize);
    if (env().document)
        env().document->setContentWidth(page_->width());
}

void ContentView::resizeEvent(QResizeEvent *event)
{
    RefreshingView::resizeEvent(event);
    layoutContent();
}

void ContentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DocumentBackground::paint(painter, rect(), state_.get(), mapTo(window(), QPoint()));
}

void ContentView::separatorDragged(double movement)
{
    state_->setRelativeDocumentViewWidth(sidepanegeometry::shareWhileDragging(
        state_->relativeDocumentViewWidth(), state_->contentSize().width(), movement, state_->windowSize().width()));
    // The next movement is measured against the page area as it is now.
    layoutContent();
    state_->setContentSize(QSizeF(page_->size()));
}

void ContentView::separatorReleased()
{
    state_->setRelativeDocumentViewWidth(sidepanegeometry::shareAfterDragging(
        state_->relativeDocumentViewWidth(), state_->contentSize().width(), state_->maxSidePaneSize().width(),
        state_->windowSize().width()));
    state_->storeRelativeDocumentWidth();
}

void ContentView::changeEvent(QEvent *event)
{
    RefreshingView::changeEvent(event);
    // The system appearance is the application's palette, which may change after the window's was made.
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColorScheme();
}

void ContentView::applyColorScheme()
{
    const std::optional<QPalette> scheme = paletteForColorScheme(UserDefaults::standard().integerForKey(colorSchemeKey));
    const QPalette schemePalette = scheme.value_or(QApplication::palette());
    paletteBackground_ = DocumentBackground::shownColor(state_.get());
    const QPalette page = PagePalette::forBackground(schemePalette, paletteBackground_);
    // Where the system's palette reads as it is, the window keeps following it.
    setPalette(!scheme && page == schemePalette ? QPalette() : page);
    update();
}

// The window's icon text names the page shown (what a minimised window or a window list shows).
void ContentView::showDisplayedObjectName()
{
    QuirewrightDocument *document = env().document;
    PageController *pageController = document ? document->pageController() : nullptr;
    if (!pageController || !window())
        return;
    window()->setWindowIconText(displayedObjectTitle(pageController->dynamicPage(pageController->displayedObjectID())));
}

// A deletion, move or rename can change the shown object's number or title without showing another
// object. The name is read once control is back in the event loop: by then every observer of the change
// has run (the outline's page numbers are cached per change of the outline), and one burst of changes
// renames the window once.
void ContentView::outlineDidChange(const ObjectChanges &changes)
{
    if (!displayedObjectNaming_.isScheduled() && changesNumberedObjects(changes))
        displayedObjectNaming_.schedule();
}

void ContentView::addAction(const QString &title, std::function<void()> action)
{
    auto *added = new QAction(title, this);
    connect(added, &QAction::triggered, this, std::move(action));
    QWidget::addAction(added);
    actions_.append(added);
}

void ContentView::addNavigationActions()
{
    const auto onPageController = [this](void (PageController::*step)()) {
        return [this, step] {
            if (PageController *pageController = env().document ? env().document->pageController() : nullptr)
                (pageController->*step)();
        };
    };
    // Their shortcuts are the View menu's, which the menu commands give every document window.
    addAction(QStringLiteral("Next Page"), onPageController(&PageController::showNextPage));
    addAction(QStringLiteral("Previous Page"), onPageController(&PageController::showPreviousPage));
    addAction(QStringLiteral("Go Back"), onPageController(&PageController::goBack));
    addAction(QStringLiteral("Go Forward"), onPageController(&PageController::goForward));
    addAction(QStringLiteral("Table of Contents"), onPageController(&PageController::showTableOfContent));
    addAction(QStringLiteral("Open or Close Side Pane"), [this] {
        // Closed means no room at all: a pane dragged narrow is still open, and closes.
        if (sidepanegeometry::sidePaneWidth(state_->relativeDocumentViewWidth(), state_->windowSize().width()) <= 0)
            state_->openSidePane();
        else
            state_->closeSidePane();
    });
    addAction(QStringLiteral("Zoom In"), [this] { state_->zoomIn(); });
    addAction(QStringLiteral("Zoom Out"), [this] { state_->zoomOut(); });
    addAction(QStringLiteral("Actual Size"), [this] { state_->setScaleFactor(1.0); });
}

} // namespace qw

#include "moc_ContentView.cpp"
