#pragma once

#include "app/QuirewrightDocument.h"
#include "platform/UndoManager.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

namespace qw {

class AppDelegate;

// The window of one open document. Its content is one replaceable widget (the content view that the
// application's content maker builds, else the document's outline); its title is the package's name, with " (Read-Only)" after it for a read-only document. It
// gives the document its undo manager, tells the delegate which document is frontmost, and closes the
// document before it goes away: when the document cannot be saved, the window stays. It closes by
// itself when its document is closed elsewhere (the Quit command, say). Undo and Redo typed in any of
// its text fields act on the document's undo manager, as they do in paragraph text.
class DocumentWindow : public QMainWindow
{
    Q_OBJECT

public:
    DocumentWindow(QuirewrightDocument *document, AppDelegate &delegate, QWidget *parent = nullptr);
    ~DocumentWindow() override;

    // Makes the content of every document window made from then on; the application installs the document
    // window's content view. Without one a window shows the read-only outline of its document.
    using ContentMaker = std::function<QWidget *(QuirewrightDocument *document, QMainWindow &window)>;
    static void setContentMaker(ContentMaker maker);

    QuirewrightDocument *document() const { return document_; }
    UndoManager &undoManager() { return undoManager_; }

    // The window's content; replacing it deletes the one before.
    QWidget *content() const { return centralWidget(); }
    void setContent(QWidget *content);

    // Marks the window as edited exactly while the document has changes its package lacks; follows
    // the document's edits and saves by itself.
    void showEditedState();
    // While the document's changes cannot reach its working copy, a bar at the foot of the window says
    // that they are not protected against a crash, and why; it goes once they reach it again.
    void showWorkingCopyProtection();

signals:
    // The window accepted its close; it goes away once control is back in the event loop.
    void windowClosed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QuirewrightDocument> document_;
    AppDelegate &delegate_;
    UndoManager undoManager_;
};

} // namespace qw
