#include "app/QuirewrightApp.h"

#include "app/DocumentWindow.h"
#include "app/FocusedValueRegistry.h"
#include "platform/FreeHeapPages.h"
#include "platform/MainQueue.h"

#include <QGuiApplication>

namespace qw {

QuirewrightApp::QuirewrightApp(AppDelegate::Settings settings, QObject *parent)
    : QObject(parent)
    , delegate_(std::move(settings))
{
    if (!delegate_.quirewrightState())
        delegate_.setQuirewrightState(&state_);
    state_.setInitialized(true);
    connect(&delegate_, &AppDelegate::documentOpened, this, &QuirewrightApp::showDocumentWindow);
    connect(&delegate_, &AppDelegate::documentActivated, this, &QuirewrightApp::raiseDocumentWindow);
}

QuirewrightApp::~QuirewrightApp()
{
    // Windows that go with the application are not closed by the user: nothing is to follow them.
    quitting_ = true;
    for (const QPointer<DocumentWindow> &window : windows_)
        delete window.data();
    delete startWindow_.data();
}

void QuirewrightApp::launch(const QStringList &files)
{
    // Made now, so the commands see the focused values from the first window on.
    FocusedValueRegistry::shared();
    // The start window takes the place of the last document window, so the application decides itself
    // when it ends.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // An end that does not come through quit() (the session ends) closes the documents too.
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] { quitting_ = true; });
    delegate_.followApplication();
    delegate_.applicationDidFinishLaunching();
    for (const QString &file : files) {
        if (opener_)
            opener_(file);
        else
            delegate_.openDocument(file);
    }
    if (documentWindows().isEmpty())
        showStartWindow();
}

void QuirewrightApp::quit()
{
    quitting_ = true;
    // Closing stores the views' state and takes the windows down: nothing of that is drawn any more, and
    // the heap goes back to the system with the process.
    const QList<DocumentWindow *> windows = documentWindows();
    for (DocumentWindow *window : windows)
        window->setUpdatesEnabled(false);
    setProcessEnding(true);
    if (delegate_.applicationShouldTerminate()) {
        QCoreApplication::quit();
        return;
    }
    // A document that could not be saved stays open, and so does the application.
    setProcessEnding(false);
    quitting_ = false;
    for (DocumentWindow *window : documentWindows())
        window->setUpdatesEnabled(true);
}

void QuirewrightApp::endWithoutAsking()
{
    quitting_ = true;
    setProcessEnding(true);
    // exit() rather than quit(): it leaves the loop of a question already on screen too, and an event loop
    // started from then on returns at once, so no question is asked, or stacked on one, before the end.
    QCoreApplication::exit(0);
}

QList<DocumentWindow *> QuirewrightApp::documentWindows() const
{
    QList<DocumentWindow *> windows;
    for (const QPointer<DocumentWindow> &window : windows_) {
        if (window && !window->isHidden())
            windows.append(window);
    }
    return windows;
}

DocumentWindow *QuirewrightApp::windowForDocument(const QuirewrightDocument *document) const
{
    for (DocumentWindow *window : documentWindows()) {
        if (window->document() == document)
            return window;
    }
    return nullptr;
}

void QuirewrightApp::showDocumentWindow(QuirewrightDocument *document)
{
    auto *window = new DocumentWindow(document, delegate_);
    if (decorator_)
        decorator_(*window, document);
    windows_.removeAll(nullptr);
    windows_.append(window);
    connect(window, &DocumentWindow::windowClosed, this, &QuirewrightApp::documentWindowClosed);
    window->show();
    // The start window gives way once a document has a window of its own.
    if (startWindow_)
        startWindow_->close();
}

void QuirewrightApp::raiseDocumentWindow(QuirewrightDocument *document)
{
    if (DocumentWindow *window = windowForDocument(document)) {
        window->raise();
        window->activateWindow();
    }
}

void QuirewrightApp::showStartWindow()
{
    if (startWindow_)
        return;
    startWindow_ = new QMainWindow;
    startWindow_->setAttribute(Qt::WA_DeleteOnClose);
    startWindow_->setWindowTitle(QStringLiteral("Quirewright"));
    startWindow_->resize(520, 400);
    if (decorator_)
        decorator_(*startWindow_, nullptr);
    connect(startWindow_, &QObject::destroyed, this, &QuirewrightApp::startWindowClosed);
    startWindow_->show();
}

void QuirewrightApp::documentWindowClosed()
{
    // Checked once the current command is done: "Move To..." closes the window and then opens the
    // document again at its new place.
    postToMain(this, [this] {
        if (!quitting_ && documentWindows().isEmpty())
            showStartWindow();
    });
}

void QuirewrightApp::startWindowClosed()
{
    if (!quitting_ && documentWindows().isEmpty())
        quit();
}

} // namespace qw

#include "moc_QuirewrightApp.cpp"
