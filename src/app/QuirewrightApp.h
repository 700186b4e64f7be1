#pragma once

#include "app/AppDelegate.h"
#include "app/QuirewrightState.h"

#include <QList>
#include <QMainWindow>
#include <QObject>
#include <QPointer>

#include <functional>

namespace qw {

class DocumentWindow;
class QuirewrightDocument;

// The application object: it owns the delegate and the application state, and shows one DocumentWindow
// per open document.
//
// While no document window is open it shows the start window, a small window titled "Quirewright" whose
// menus and content the window decorator supplies: at launch when no document opens, and again whenever
// the last document window closes without the application quitting. Closing the start window while no
// document is open quits the application; the application does not end merely because its last window
// closed.
class QuirewrightApp : public QObject
{
    Q_OBJECT

public:
    // Adds the menus (and, for the start window, the content) to a window; `document` is the window's
    // document, null for the start window.
    using WindowDecorator = std::function<void(QMainWindow &window, QuirewrightDocument *document)>;

    explicit QuirewrightApp(AppDelegate::Settings settings = {}, QObject *parent = nullptr);
    ~QuirewrightApp() override;

    AppDelegate &delegate() { return delegate_; }
    QuirewrightState &state() { return state_; }

    // Opens a file the user named, telling the user why when it cannot.
    using DocumentOpener = std::function<void(const QString &path)>;

    // Applies to the windows made from now on.
    void setWindowDecorator(WindowDecorator decorator) { decorator_ = std::move(decorator); }
    // How launch() opens the files it is given: as File > Open does, once the menu commands are installed;
    // the delegate's openDocument until then.
    void setDocumentOpener(DocumentOpener opener) { opener_ = std::move(opener); }

    // Finishes launching, opens the files given (a package folder or its "contents.qwrsq" each) and shows
    // the start window when no document is open then.
    void launch(const QStringList &files);

    // Closes every document and, when all could be closed, ends the application. When one stays open,
    // the application goes on as before.
    void quit();
    // Ends the application when the system asks (the session ends, the process is told to stop), with
    // nobody there to answer a question: the event loops are left, a question on screen included, and then
    // every document is closed without one (AppDelegate::followApplication); a document whose folder is
    // gone stays in its working copy, which the next start names.
    void endWithoutAsking();
    bool isQuitting() const { return quitting_; }

    // The windows of the open documents; a window that was closed is left out even before it is deleted.
    QList<DocumentWindow *> documentWindows() const;
    DocumentWindow *windowForDocument(const QuirewrightDocument *document) const;
    // Null while a document window is open.
    QMainWindow *startWindow() const { return startWindow_; }

private:
    void showDocumentWindow(QuirewrightDocument *document);
    void raiseDocumentWindow(QuirewrightDocument *document);
    void showStartWindow();
    void documentWindowClosed();
    void startWindowClosed();

    QuirewrightState state_;
    AppDelegate delegate_;
    WindowDecorator decorator_;
    DocumentOpener opener_;
    QList<QPointer<DocumentWindow>> windows_;
    QPointer<QMainWindow> startWindow_;
    bool quitting_ = false;
};

} // namespace qw
