/*
 * Adds a File menu to a window and hands each choice on: documents to the application's delegate,
 * closing to the window, quitting to the application. The window is the context of the actions, so
 * their handlers end with it. They hold the delegate and the application by reference, so both
 * must outlive the window.
 */
#include "app/MinimalFileMenu.h"

#include "app/QuirewrightApp.h"
#include "app/QuirewrightDocument.h"

#include <QAction>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>

namespace qw {

void installMinimalFileMenu(QMainWindow &window, QuirewrightDocument *document, QuirewrightApp &app)
{
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("&File"));
    AppDelegate &delegate = app.delegate();
    QMainWindow *parent = &window;

    menu->addAction(QStringLiteral("New..."), QKeySequence::New, parent, [parent, &delegate] {
        const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("New Document"), QString(),
                                                          QStringLiteral("Quirewright documents (*.qwr)"));
        // A cancelled dialog gives an empty path, and nothing happens.
        if (!path.isEmpty())
            delegate.newDocument(path);
    });
    menu->addAction(QStringLiteral("Open..."), QKeySequence::Open, parent, [parent, &delegate] {
        // A document is a folder "*.qwr".
        const QString path = QFileDialog::getExistingDirectory(parent, QStringLiteral("Open a document"));
        if (!path.isEmpty())
            delegate.openDocument(path);
    });
    menu->addSeparator();
    QAction *save = menu->addAction(QStringLiteral("Save"), QKeySequence::Save, parent,
                                    [&delegate, document = QPointer<QuirewrightDocument>(document)] {
                                        // The guarded pointer turns null when the document is
                                        // destroyed before its window; Save then does nothing.
                                        if (document)
                                            delegate.saveDocument(document);
                                    });
    // Decided once, here: a window built without a document keeps Save disabled.
    save->setEnabled(document != nullptr);
    menu->addAction(QStringLiteral("Close"), QKeySequence::Close, parent, [parent] { parent->close(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Quit"), QKeySequence::Quit, parent, [&app] { app.quit(); });
}

} // namespace qw
