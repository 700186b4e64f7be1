/*
 * Builds the header row of a page and keeps its numbers current. The constructor makes the four
 * buttons through makeButton(), each bound to one step of the page controller, and lays them out
 * around the content and the page number. followRenumbering() keeps the page's callback and
 * watches the object context; a round of changes that mayRenumberPages() accepts schedules
 * renumbering_, which runs the callback through showNumbersAgain().
 */
#include "window/PageHeaderLine.h"

#include "model/DocumentModel.h"
#include "model/PageController.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QGraphicsOpacityEffect>
#include <QIcon>
#include <QMap>
#include <QStyle>

#include <algorithm>
#include <tuple>

namespace qw {

QIcon PageHeaderLine::navigationIcon(const QString &themeName, QStyle::StandardPixmap fallback, const QWidget *widget)
{
    // Every page's header asks for the same four icons, and a theme lookup reads the icon theme's
    // folders; a printed document makes hundreds of headers. Icons are shared values, so each one is
    // looked up once per theme and style.
    using IconKey = std::tuple<QString, QString, int, const QStyle *>;
    static QMap<IconKey, QIcon> looked;
    // The fallback arrow comes from the style and the themed icon from the current theme, so a
    // switch of either must miss the entries made before it. Back and previous pass the same name
    // and arrow and share one entry.
    const IconKey key{QIcon::themeName(), themeName, int(fallback), widget->style()};
    auto found = looked.constFind(key);
    if (found == looked.constEnd())
        found = looked.insert(key, QIcon::fromTheme(themeName, widget->style()->standardIcon(fallback, nullptr, widget)));
    return *found;
}

PageHeaderLine::PageHeaderLine(ViewEnv env, QWidget *parent)
    : QWidget(parent)
    , env_(std::move(env))
    , content_(new QHBoxLayout)
    , pageNumber_(new QLabel(this))
    , renumbering_(this, [this] { showNumbersAgain(); })
{
    back_ = makeButton(QStringLiteral("go-previous"), QStyle::SP_ArrowBack, QStringLiteral("Go Back"),
                       [](PageController &pageController) { pageController.goBack(); });
    forward_ = makeButton(QStringLiteral("go-next"), QStyle::SP_ArrowForward, QStringLiteral("Go Forward"),
                          [](PageController &pageController) { pageController.goForward(); });
    previous_ = makeButton(QStringLiteral("go-previous"), QStyle::SP_ArrowBack, QStringLiteral("Previous Page"),
                           [](PageController &pageController) { pageController.showPreviousPage(); });
    next_ = makeButton(QStringLiteral("go-next"), QStyle::SP_ArrowForward, QStringLiteral("Next Page"),
                       [](PageController &pageController) { pageController.showNextPage(); });
    // makeButton() turns auto raise on; without it these two show their frame at rest, which sets
    // them apart from back and forward with the same arrows.
    previous_->setAutoRaise(false);
    next_->setAutoRaise(false);

    const double scale = env_.print.printing ? env_.print.contentScaleFactor : 1.0;
    QFont font = this->font();
    // A print scale of 0.5 gives 6 pixels. The lower bound of 1 matters for very small scales,
    // since setPixelSize() does not accept 0.
    font.setPixelSize(std::max(1, qRound(12 * scale)));
    pageNumber_->setFont(font);
    pageNumber_->setTextFormat(Qt::PlainText);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(back_);
    row->addWidget(forward_);
    row->addSpacing(20);
    row->addLayout(content_);
    row->addStretch(1);
    row->addWidget(previous_);
    row->addWidget(next_);
    row->addWidget(pageNumber_);
    const DocumentDefaults *defaults = env_.document ? env_.document->documentDefaults() : nullptr;
    setMinimumHeight(qRound(defaults ? defaults->pageHeaderHeight() : defaultHeight));
}

void PageHeaderLine::followRenumbering(std::function<void()> showNumbers)
{
    showNumbers_ = std::move(showNumbers);
    ObjectContext *context = env_.document ? env_.document->objectContext() : nullptr;
    // Calling this again for the context already followed only replaces the callback; a second
    // connection would handle each round twice.
    if (env_.print.printing || !context || context == numberedContext_)
        return;
    numberedContext_ = context;
    // Read after the round, not during it: the numbers are read once every observer has seen the changes.
    connect(context, &ObjectContext::objectsDidChange, this, [this](const ObjectChanges &changes) {
        if (mayRenumberPages(changes))
            renumbering_.schedule();
    });
}

bool PageHeaderLine::mayRenumberPages(const ObjectChanges &changes)
{
    // Updated objects count only when they are an outline level, while an inserted or deleted
    // object of any kind is enough on its own.
    const auto outlineLevel = [](const ManagedObject *object) { return EntityName::isOutlineLevel(object->entityName()); };
    return !changes.inserted.isEmpty() || !changes.deleted.isEmpty()
        || std::any_of(changes.updated.cbegin(), changes.updated.cend(), outlineLevel);
}

// Runs some time after the change that scheduled it, so the weak pointer is asked whether the
// context outlived the wait.
void PageHeaderLine::showNumbersAgain()
{
    // A closed document's objects are gone; the page that showed them goes with it.
    if (numberedContext_ && showNumbers_)
        showNumbers_();
}

QToolButton *PageHeaderLine::makeButton(const QString &themeName, QStyle::StandardPixmap fallback, const QString &toolTip,
                                        void (*step)(PageController &))
{
    auto *button = new QToolButton(this);
    button->setIcon(navigationIcon(themeName, fallback, this));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    if (env_.print.printing) {
        // Hiding the button would give its room in the row to its neighbours; at opacity 0 it is
        // still laid out, so the printed row keeps its arrangement.
        auto *invisible = new QGraphicsOpacityEffect(button);
        invisible->setOpacity(0);
        button->setGraphicsEffect(invisible);
    }
    // The page controller is looked up at each click instead of being kept from construction;
    // without a document or a controller the click does nothing.
    connect(button, &QToolButton::clicked, this, [document = env_.document, step] {
        if (document && document->pageController())
            step(*document->pageController());
    });
    return button;
}

} // namespace qw

#include "moc_PageHeaderLine.cpp"
