/*
 * Shows a file reference as an icon with its legend, and lets the user open, copy, delete and drag
 * it. The shell holds the item and the scale, and the view state holds the frame and the legend's
 * size. Changes of the scale, the document settings or the reference all lead to refresh(), which
 * resizes the icon and has the legend measure itself. fitItemFrame() comes after that, because it
 * takes the measured size into the item's frame.
 */
#include "media/FileReferenceView.h"

#include "items/FileReferenceFile.h"
#include "items/ItemDeletion.h"
#include "items/ItemPasteboard.h"
#include "media/DragGesture.h"
#include "media/FileReferenceLegend.h"
#include "media/ItemFocusReport.h"
#include "media/ItemViewDialogs.h"
#include "media/PaintedCanvas.h"
#include "model/FileReference.h"
#include "platform/MainQueue.h"
#include "platform/store/ObjectChangeNotifier.h"

#include <QApplication>
#include <QClipboard>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace qw {

// state_ is handed to shell_, drag_ and legend_ while they are built, so the class must declare it
// ahead of them: members are initialised in the order of their declaration.
FileReferenceView::FileReferenceView(FileReference *reference, ParagraphItemHost *host, ViewEnv env, QWidget *parent)
    : QWidget(parent), env_(std::move(env)),
      state_(new ParagraphItemViewState(this)), shell_(reference, state_, 0.0, QString()), drag_(state_),
      icon_(new PaintedCanvas([this](QWidget *icon) { paintIcon(icon); }, this)),
      legend_(new FileReferenceLegend(reference, state_, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    // Keeps the view at its layout's size hint, so it grows and shrinks by itself when refresh()
    // or typing in the legend resizes a child.
    row->setSizeConstraint(QLayout::SetFixedSize);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addWidget(legend_, 0, Qt::AlignVCenter);
    // Key presses reach eventFilter() only while the icon has the focus, and a click is what gives
    // it.
    icon_->setFocusPolicy(Qt::ClickFocus);
    icon_->installEventFilter(this);
    if (!env_.print.printing)
        new ItemFocusReport(icon_, state_, this);

    auto *gesture = new DragGesture(this);
    connect(gesture, &DragGesture::dragChanged, this, [this](QSizeF moved) { drag_.moveChanged(moved); });
    connect(gesture, &DragGesture::dragEnded, this, [this] { drag_.moveEnded(); });

    shell_.setUpViewState(env_.contentViewState);
    if (host)
        state_->setHost(host);
    connect(&shell_, &ItemViewShell::scaleFactorDidChange, this, &FileReferenceView::refresh);
    connect(&shell_, &ItemViewShell::documentSettingsChanged, this, &FileReferenceView::refresh);
    shell_.followScaleFactor(env_.contentViewState);
    if (reference)
        connect(reference->changeNotifier(), &ObjectChangeNotifier::objectDidChange, this, &FileReferenceView::refresh);
    // The legend measured itself at scale 1.0 when it was built. This call measures it at the
    // shell's scale, which has to happen before the frame is fitted to it for a print.
    refresh();
    // The window fits the frame to the legend a moment after showing the view; a print is laid out and
    // painted before then, so its text would keep a cell of the stored size, too small for the legend.
    if (env_.print.printing) {
        legend_->hidePlaceholder();
        fitItemFrame();
    }
}

FileReferenceView::~FileReferenceView()
{
    // The view can go while its icon still has the focus, so the state is told here that the focus
    // has ended.
    if (state_)
        state_->reportFocus(false);
}

FileReference *FileReferenceView::reference() const
{
    // The constructor gives the shell a FileReference, which this cast relies on; the methods that
    // use the result allow for null.
    return static_cast<FileReference *>(shell_.item());
}

QString FileReferenceView::helpText() const
{
    const QString hint = QStringLiteral("Drag to move - Double Click to open");
    FileReference *shown = reference();
    const QString name = shown ? FileReferenceFile::fileName(shown) : QString();
    // A line feed: Qt's tooltips do not break at a carriage return.
    return name.isEmpty() ? hint : hint + QStringLiteral("\nFile Name: \"") + name + QLatin1Char('"');
}

void FileReferenceView::paintIcon(QWidget *canvas) const
{
    QPainter painter(canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(canvas->rect()), iconImage());
    if (canvas->hasFocus()) {
        painter.setPen(QPen(canvas->palette().highlight(), 1));
        // Moved half a pixel inward, the one-pixel outline lies wholly inside the canvas instead
        // of being cut off at its edge.
        painter.drawRect(QRectF(canvas->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

// Tries three sources in order: the icon recorded with the reference, the icon for the file it
// resolves to, and the style's plain file icon. A source that yields nothing falls through to the
// next, so a missing file or a null reference still gets the plain icon.
QImage FileReferenceView::iconImage() const
{
    FileReference *shown = reference();
    if (shown && !shown->iconData().isEmpty()) {
        const QImage recorded = FileReferenceFile::fileIcon(shown);
        if (!recorded.isNull())
            return recorded;
    }
    const int side = FileReferenceFile::iconSize;
    if (const std::optional<QString> path = shown ? FileReferenceFile::resolvedPath(shown) : std::nullopt) {
        const QIcon themed = QFileIconProvider().icon(QFileInfo(*path));
        // An icon can be non-null and yet offer no sizes; asking it for a pixmap could then draw
        // nothing, so the standard icon is preferred.
        if (!themed.isNull() && !themed.availableSizes().isEmpty())
            return themed.pixmap(side, side).toImage();
    }
    return style()->standardIcon(QStyle::SP_FileIcon).pixmap(side, side).toImage();
}

void FileReferenceView::refresh()
{
    const double side = iconSide * shell_.scaleFactor();
    icon_->setFixedSize(QSizeF(side, side).toSize());
    icon_->setToolTip(helpText());
    // The legend gets the same factor as the icon, so the two keep their proportion to each other.
    legend_->refresh(shell_.scaleFactor());
    icon_->update();
}

void FileReferenceView::openFile()
{
    FileReference *shown = reference();
    if (!shown)
        return;
    // Asking the user and opening the URL are passed in as callbacks, which keeps dialogs out of
    // FileReferenceFile. An openUrl hook that is not set counts as a failed opening instead of
    // being called.
    const std::optional<Alert> failure = FileReferenceFile::openFile(
        shown, [this](const QString &path) { return ItemViewDialogs::confirmOpening(path, this); },
        [](const QUrl &url) { return ItemViewDialogs::hooks().openUrl && ItemViewDialogs::hooks().openUrl(url); });
    if (failure)
        ItemViewDialogs::showAlertLater(*failure, this);
}

// After a successful deletion nothing of this view is used any more, since the rebuilding may take
// the view itself away. A reference without a context is left alone.
void FileReferenceView::removeFileReference()
{
    FileReference *shown = reference();
    if (!shown || !shown->context())
        return;
    // The deletion takes the reference out of its text's item set, which rebuilds the text's item views.
    if (const Status deleted = ItemDeletion::deleteItem(shown); !deleted)
        ItemViewDialogs::showAlertLater(alertPresentingError(deleted.error()), this);
}

void FileReferenceView::fitItemFrame()
{
    if (state_)
        FileReferenceLegend::fitItemFrame(state_, state_->legendSize);
}

void FileReferenceView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing schedules another fit. The legend's size is read when the fit runs, so a
    // measuring done during the delay still counts.
    postToMainAfter(fitDelayMilliseconds, this, [this] { fitItemFrame(); });
}

bool FileReferenceView::eventFilter(QObject *watched, QEvent *event)
{
    // Only the icon's events are handled, so Delete, Backspace and Copy in the legend's field
    // remain ordinary text editing.
    if (watched == icon_ && state_) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            openFile();
            return true;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Delete) || key->key() == Qt::Key_Backspace) {
                removeFileReference();
                return true;
            }
            if (key->matches(QKeySequence::Copy)) {
                // The clipboard takes ownership of the data, hence the release(). Without a
                // reference the clipboard keeps what it had, but the key is still consumed.
                if (FileReference *shown = reference())
                    QApplication::clipboard()->setMimeData(ItemPasteboard::mimeData(*shown).release());
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qw

#include "moc_FileReferenceView.cpp"
