#include "app/DocumentWindow.h"

#include "app/AppDelegate.h"
#include "app/DocumentOutlineView.h"
#include "app/EnvironmentValues.h"
#include "app/QuirewrightDocument.h"

#include <QCloseEvent>
#include <QFileInfo>

namespace qw {

namespace {

DocumentWindow::ContentMaker &documentWindowContentMaker()
{
    static DocumentWindow::ContentMaker maker;
    return maker;
}

} // namespace

void DocumentWindow::setContentMaker(ContentMaker maker)
{
    documentWindowContentMaker() = std::move(maker);
}

DocumentWindow::DocumentWindow(QuirewrightDocument *document, AppDelegate &delegate, QWidget *parent)
    : QMainWindow(parent)
    , document_(document)
    , delegate_(delegate)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const QString name = QFileInfo(document->packagePath()).completeBaseName();
    setWindowTitle(document->isReadOnly() ? name + QStringLiteral(" (Read-Only)[*]") : name + QStringLiteral("[*]"));
    setWindowFilePath(document->packagePath());
    EnvironmentValues::setDocument(this, document);
    const ContentMaker &maker = documentWindowContentMaker();
    setContent(maker ? maker(document, *this) : new DocumentOutlineView(document));
    resize(1000, 800);

    document->setUndoManager(&undoManager_);
    document->attachUndoManager();
    if (ObjectContext *context = document->objectContext()) {
        connect(context, &ObjectContext::objectsDidChange, this, &DocumentWindow::showEditedState);
        connect(context, &ObjectContext::didSave, this, &DocumentWindow::showEditedState);
    }
    connect(document, &QuirewrightDocument::closed, this, &QWidget::close);
    showEditedState();
}

DocumentWindow::~DocumentWindow() = default;

void DocumentWindow::setContent(QWidget *content)
{
    setCentralWidget(content);
}

void DocumentWindow::showEditedState()
{
    setWindowModified(document_ && document_->isDocumentEdited());
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    if (document_ && !document_->isClosed() && !delegate_.closeDocument(document_)) {
        showEditedState();
        event->ignore();
        return;
    }
    event->accept();
    emit windowClosed();
}

void DocumentWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && document_)
        delegate_.documentController().setFrontmostDocument(document_);
    QMainWindow::changeEvent(event);
}

void DocumentWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (document_ && content())
        document_->setContentWidth(content()->width());
}

} // namespace qw
