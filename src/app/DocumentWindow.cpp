#include "app/DocumentWindow.h"

#include "app/AppDelegate.h"
#include "app/DocumentOutlineView.h"
#include "app/EnvironmentValues.h"
#include "app/PersistentDocument.h"
#include "app/QuirewrightDocument.h"
#include "app/WindowPlacement.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

namespace qw {

namespace {

DocumentWindow::ContentMaker &documentWindowContentMaker()
{
    static DocumentWindow::ContentMaker maker;
    return maker;
}

// A field whose every keystroke changes the document (a title): a line edit of the window, not the
// editor of an item view's cell, which keeps its text to itself until it commits.
bool isDocumentField(const QObject *object, const QWidget *window)
{
    const auto *field = qobject_cast<const QLineEdit *>(object);
    if (!field || field->isReadOnly() || !window->isAncestorOf(field))
        return false;
    for (const QWidget *outer = field->parentWidget(); outer && outer != window; outer = outer->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(outer))
            return false;
    }
    return true;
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
    placeNewWindow(*this, QSize(1000, 800));

    document->setUndoManager(&undoManager_);
    document->attachUndoManager();
    if (ObjectContext *context = document->objectContext()) {
        connect(context, &ObjectContext::objectsDidChange, this, &DocumentWindow::showEditedState);
        connect(context, &ObjectContext::didSave, this, &DocumentWindow::showEditedState);
    }
    if (PersistentDocument *persistent = document->persistentDocument()) {
        connect(persistent, &PersistentDocument::editedStateChanged, this, &DocumentWindow::showEditedState);
        connect(persistent, &PersistentDocument::workingCopyWriteFailureChanged, this,
                &DocumentWindow::showWorkingCopyProtection);
    }
    connect(document, &QuirewrightDocument::closed, this, &QWidget::close);
    showEditedState();
    // A line edit takes Undo and Redo for a history of its own before any shortcut or key handler of
    // the window sees them.
    qApp->installEventFilter(this);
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

void DocumentWindow::showWorkingCopyProtection()
{
    const PersistentDocument *persistent = document_ ? document_->persistentDocument() : nullptr;
    const std::optional<Error> failure = persistent ? persistent->workingCopyWriteFailure() : std::nullopt;
    if (!failure) {
        setStatusBar(nullptr);
        return;
    }
    // A bar, not an alert: the failure comes a few seconds after a key, often while the user types on,
    // and an alert would take those keys.
    auto *mark = new QLabel(QStringLiteral("The changes since the last save are not protected against a crash. ")
                            + QString(failure->localizedDescription).replace(QLatin1Char('\r'), QLatin1Char(' ')));
    mark->setWordWrap(true);
    mark->setTextFormat(Qt::PlainText);
    mark->setStyleSheet(QStringLiteral("QLabel { background: #ffd966; color: black; padding: 4px; }"));
    auto *bar = new QStatusBar;
    bar->setSizeGripEnabled(false);
    bar->addWidget(mark, 1);
    setStatusBar(bar);
}

// A title field's typing is already a change of the document, one step of its undo manager; a second,
// private history in the field would undo behind the document's back. So the field leaves Undo and Redo
// to the Edit menu's shortcuts, and undoes through the document itself when no menu takes the keys.
bool DocumentWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !isDocumentField(watched, this))
        return QMainWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool undo = key->matches(QKeySequence::Undo);
    if (!undo && !key->matches(QKeySequence::Redo))
        return QMainWindow::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        event->ignore();
        return true;
    }
    if (document_ && !document_->isReadOnly())
        undo ? undoManager_.undo() : undoManager_.redo();
    return true;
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

#include "moc_DocumentWindow.cpp"
