#include "commands/FocusTracker.h"

#include "app/DocumentWindow.h"
#include "app/FocusedValueRegistry.h"
#include "app/QuirewrightApp.h"
#include "app/QuirewrightDocument.h"
#include "platform/store/ManagedObject.h"
#include "text/ParagraphTextEdit.h"
#include "window/ParagraphViewState.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace qw {

FocusTracker::FocusTracker(QuirewrightApp &app, FocusedValueRegistry &registry, QObject *parent)
    : QObject(parent)
    , app_(app)
    , registry_(registry)
{
    AppDelegate &delegate = app.delegate();
    connect(&registry, &FocusedValueRegistry::focusedValuesChanged, this, &FocusTracker::changed);
    connect(&delegate, &AppDelegate::changed, this, &FocusTracker::changed);
    connect(&delegate.documentController(), &DocumentController::documentsChanged, this, &FocusTracker::changed);
    // The focus moving inside a document window that is not active changes the values without the
    // registry noticing, as the registry follows the application's focus object.
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        connect(application, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now && !isMenuWidget(now)) {
                lastFocusChain_.clear();
                for (QWidget *each = now; each; each = each->isWindow() ? nullptr : each->parentWidget())
                    lastFocusChain_.append(each);
            }
            emit changed();
        });
    }
}

FocusTracker::~FocusTracker() = default;

QuirewrightDocument *FocusTracker::frontmostDocument() const
{
    AppDelegate &delegate = app_.delegate();
    if (!delegate.applicationFinishedLaunching())
        return nullptr;
    QuirewrightDocument *document = delegate.frontmostDocument();
    // Only a document that is open under its package counts; one half closed does not. The frontmost
    // document is the first of the open ones, so it is the one open under its package path: asked for
    // on every refresh of the commands, it is never looked up by path, which would read the file system.
    if (!document || document->isClosed() || document->packagePath().isEmpty())
        return nullptr;
    return document;
}

DocumentWindow *FocusTracker::documentWindow() const
{
    QuirewrightDocument *document = frontmostDocument();
    return document ? app_.windowForDocument(document) : nullptr;
}

bool FocusTracker::isMenuWidget(const QWidget *widget)
{
    return qobject_cast<const QMenuBar *>(widget) || qobject_cast<const QMenu *>(widget);
}

QWidget *FocusTracker::lastFocus() const
{
    for (const QPointer<QWidget> &each : lastFocusChain_) {
        if (each)
            return each;
    }
    return nullptr;
}

QWidget *FocusTracker::firstResponder() const
{
    DocumentWindow *window = documentWindow();
    QWidget *focus = window ? window->focusWidget() : nullptr;
    // The menu bar takes the focus while it is worked by keyboard (Alt): the commands still act on what
    // had it before.
    QWidget *before = focus && isMenuWidget(focus) ? lastFocus() : nullptr;
    return before && before->window() == window ? before : focus;
}

QWidget *FocusTracker::keyboardFocus() const
{
    QWidget *focus = QApplication::focusWidget();
    return focus && isMenuWidget(focus) ? lastFocus() : focus;
}

ParagraphViewState *FocusTracker::firstResponderParagraphViewState() const
{
    const auto *textView = qobject_cast<ParagraphTextEdit *>(firstResponder());
    const ParagraphTextController *controller = textView ? textView->controller() : nullptr;
    return controller ? dynamic_cast<ParagraphViewState *>(controller->viewState()) : nullptr;
}

FocusedValues FocusTracker::focusedValues() const
{
    DocumentWindow *window = documentWindow();
    if (!window)
        return {};
    QWidget *focus = firstResponder();
    return registry_.valuesAt(focus ? focus : window);
}

QuirewrightDocument *FocusTracker::documentOf(const ManagedObject *object) const
{
    if (!object)
        return nullptr;
    const QUrl store = object->persistentStoreURL();
    return store.isLocalFile() ? app_.delegate().documentForStoreURL(store.toLocalFile()) : nullptr;
}

} // namespace qw

#include "moc_FocusTracker.cpp"
