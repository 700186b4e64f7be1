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
// per open document. While no document is open it shows the start window, an empty window titled
// "Quirewright"; closing the last window ends the application as usual.
class QuirewrightApp : public QObject
{
    Q_OBJECT

public:
    // Adds the menus to a window; `document` is the window's document, null for the start window.
    using WindowDecorator = std::function<void(QMainWindow &window, QuirewrightDocument *document)>;

    explicit QuirewrightApp(AppDelegate::Settings settings = {}, QObject *parent = nullptr);
    ~QuirewrightApp() override;

    AppDelegate &delegate() { return delegate_; }
    QuirewrightState &state() { return state_; }

    // Applies to the windows made from now on.
    void setWindowDecorator(WindowDecorator decorator) { decorator_ = std::move(decorator); }

    // Finishes launching, opens the files given (a package folder or its "contents.qwrsq" each) and shows
    // the start window when no document is open then.
    void launch(const QStringList &files);

    // Closes every document and, when all could be closed, ends the application.
    void quit();

    QList<DocumentWindow *> documentWindows() const;
    DocumentWindow *windowForDocument(const QuirewrightDocument *document) const;
    // Null while a document window is open.
    QMainWindow *startWindow() const { return startWindow_; }

private:
    void showDocumentWindow(QuirewrightDocument *document);
    void raiseDocumentWindow(QuirewrightDocument *document);
    void showStartWindow();

    QuirewrightState state_;
    AppDelegate delegate_;
    WindowDecorator decorator_;
    QList<QPointer<DocumentWindow>> windows_;
    QPointer<QMainWindow> startWindow_;
};

} // namespace qw
