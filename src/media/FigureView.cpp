/*
 * Shows a figure's image inside an item view and turns input on it into changes of the image or
 * its size. reload() compares the figure's file and shown pixel size with what was last asked for
 * and starts the loader if needed; the loader's signal then stores the picture and repaints the
 * canvas. Painting and the reported content size both go through fittedSize(), so the layout and
 * the drawn picture agree. Pastes and drops go to FigureImagePaste, while pinches and Ctrl+wheel
 * go to the shell together with the figure's proportions.
 */
#include "media/FigureView.h"

#include "items/FigureImage.h"
#include "items/ImageFile.h"
#include "media/FigureImageLoader.h"
#include "media/FigureImagePaste.h"
#include "media/PaintedCanvas.h"
#include "media/ItemViewDialogs.h"
#include "model/Figure.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

namespace qw {

namespace {

ItemView::Kind figureKind()
{
    ItemView::Kind kind;
    kind.smallWidthThreshold = FigureView::smallWidthThreshold;
    kind.largeHelpText = QStringLiteral("Pinch to zoom - Paste a new image - Drag to move - Double Click to open");
    kind.legendLabel = QStringLiteral("Figure ");
    kind.legendPlaceholder = QStringLiteral("Figure Legend");
    kind.spacing = 0;
    return kind;
}

} // namespace

FigureView::FigureView(Figure *figure, ParagraphItemHost *host, ViewEnv env, QWidget *parent)
    : ItemView(figure, host, std::move(env), figureKind(), parent), loader_(new FigureImageLoader(this))
{
    connect(loader_, &FigureImageLoader::loaded, this, [this](const QImage &image) {
        // A file that could not be read delivers a null image, which leaves the placeholder
        // showing.
        picture_ = image;
        updateNow();
        if (content())
            content()->update();
    });
    // The picture's place takes dropped images and pinches, which the view's filter handles.
    auto *canvas = new PaintedCanvas([this](QWidget *shown) { paintPicture(shown); }, this);
    canvas->setAcceptDrops(true);
    canvas->setAttribute(Qt::WA_AcceptTouchEvents);
    canvas->grabGesture(Qt::PinchGesture);
    setContent(canvas);
}

Figure *FigureView::figure() const
{
    // The cast relies on the constructor, which hands ItemView a Figure as its item. Callers check
    // the result for null.
    return static_cast<Figure *>(item());
}

bool FigureView::isLoading() const
{
    return loader_->isLoading();
}

std::optional<double> FigureView::heightToWidthRatio() const
{
    const Figure *shown = figure();
    // Both branches give a value, which the unchecked dereferences elsewhere in this class rely
    // on.
    return shown ? shown->aspectRatio() : Figure::defaultAspectRatio;
}

QSizeF FigureView::fittedSize(QSizeF frame, double heightToWidth)
{
    // The negated comparison also catches a NaN ratio, which would otherwise spread into the size.
    if (!(heightToWidth > 0) || frame.isEmpty())
        return frame;
    // In a 400 x 200 frame, a ratio of 1.0 needs a width of 200 for the full height, which fits,
    // so the result is 200 x 200. A ratio of 0.25 would need 800, so the width decides and the
    // result is 400 x 100.
    const double widthForHeight = frame.height() / heightToWidth;
    return widthForHeight <= frame.width() ? QSizeF(widthForHeight, frame.height())
                                           : QSizeF(frame.width(), frame.width() * heightToWidth);
}

QSizeF FigureView::reportedContentSize() const
{
    // The placeholder fills the frame; a picture keeps its proportions within it.
    if (picture_.isNull())
        return viewState()->objectSize();
    return fittedSize(viewState()->objectSize(), *heightToWidthRatio());
}

void FigureView::itemDidChange()
{
    reload();
}

void FigureView::reload()
{
    const Figure *shown = figure();
    const QString path = shown ? FigureImage::imageFilePath(shown) : QString();
    const qreal ratio = devicePixelRatioF();
    // Device pixels: a picture shown 200 wide on a screen with a ratio of 2 is decoded for 400.
    const QSize pixels = (viewState()->shownSize() * ratio).toSize();
    // Decode again for another file, or when the picture would be shown clearly larger than decoded.
    const bool grown = pixels.width() > loadedPixels_.width() * 1.25 || pixels.height() > loadedPixels_.height() * 1.25;
    // A picture read for 400 pixels serves up to 500 and is read again beyond that. Shrinking
    // starts no new read, since painting scales the finer picture down.
    if (path == loadedPath_ && !grown)
        return;
    // When only the size has grown, the old picture stays up, drawn enlarged, until the finer one
    // arrives.
    if (path != loadedPath_) {
        // The former picture goes at once: the placeholder shows until the new one is decoded, and for
        // good when the image was removed (no decoding will repaint then).
        picture_ = QImage();
        if (content())
            content()->update();
    }
    // Recorded before the read ends, so further item changes in the meantime do not start the same
    // read again.
    loadedPath_ = path;
    loadedPixels_ = pixels;
    if (env().print.printing) {
        // A printed page is drawn right after it is built: the picture is read at once, sharp enough
        // for paper (never larger than the file).
        picture_ = FigureImageLoader::read(path, pixels * printPixelRatio);
        return;
    }
    // An empty path is passed on too: it makes the loader drop a decode still under way for the
    // removed image.
    loader_->load(path, pixels);
}

void FigureView::paintPicture(QWidget *canvas)
{
    QPainter painter(canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (picture_.isNull()) {
        // Fetched on the first painting that needs it, then shared by the views without a picture.
        static const QImage placeholder = ImageFile::placeholder();
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(canvas->size())), placeholder);
        return;
    }
    // The size follows the figure's ratio rather than the picture's own pixels, so a coarse and a
    // fine decoding fill the same place.
    const QSizeF fitted = fittedSize(QSizeF(canvas->size()), *heightToWidthRatio());
    painter.drawImage(QRectF(QPointF(0, 0), fitted), picture_);
}

void FigureView::openContent()
{
    ItemViewDialogs::openResourceFile(figure(), this);
}

void FigureView::pasteImage(const QMimeData &data)
{
    Figure *shown = figure();
    if (!shown)
        return;
    const FigureImagePaste::Outcome outcome = FigureImagePaste::paste(shown, viewState(), data);
    if (outcome.alert)
        ItemViewDialogs::showAlertLater(*outcome.alert, this);
}

void FigureView::paste()
{
    if (const QMimeData *data = QApplication::clipboard()->mimeData())
        pasteImage(*data);
}

void FigureView::dropImageFile(const QMimeData &data)
{
    Figure *shown = figure();
    if (!shown)
        return;
    const FigureImagePaste::Outcome outcome = FigureImagePaste::drop(shown, viewState(), data);
    if (outcome.alert)
        ItemViewDialogs::showAlertLater(*outcome.alert, this);
}

bool FigureView::eventFilter(QObject *watched, QEvent *event)
{
    // Only the canvas is handled here. Below, returning true consumes an event, while a break
    // passes it on to ItemView's filter.
    if (watched != content())
        return ItemView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste)) {
            paste();
            return true;
        }
        // Backspace is tested by its key because the platform's Delete shortcut need not include
        // it. The key is consumed even when there is no figure to act on.
        if (key->matches(QKeySequence::Delete) || key->key() == Qt::Key_Backspace) {
            if (Figure *shown = figure())
                FigureImage::deleteImage(shown);
            return true;
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt derives both the enter and the move event from QDropEvent, so one cast serves the two
        // cases.
        auto *drag = static_cast<QDropEvent *>(event);
        if (FigureImagePaste::droppedFile(*drag->mimeData()))
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The drop is accepted before the file is looked at; whether the image can be used is
        // settled afterwards, in dropImageFile().
        drop->acceptProposedAction();
        dropImageFile(*drop->mimeData());
        return true;
    }
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // Each zoom event carries only its own change, so the factors are multiplied up: 0.1
            // twice gives 1.1 * 1.1 = 1.21 relative to the start of the gesture.
            nativeMagnification_ *= 1.0 + gesture->value();
            shell().pinchChanged(nativeMagnification_, *heightToWidthRatio());
            return true;
        }
        if (gesture->gestureType() == Qt::EndNativeGesture) {
            // Without this the next pinch would begin with the factor left over from the last one.
            nativeMagnification_ = 1.0;
            shell().pinchEnded();
            return true;
        }
        break;
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // A usual wheel notch is 120 units, so one notch forward resizes by 1.1 and one back
            // by about 0.91. Finer wheels send parts of a notch, which the power turns into
            // correspondingly smaller factors.
            const double steps = wheel->angleDelta().y() / 120.0;
            shell().wheelResized(std::pow(1.1, steps), *heightToWidthRatio());
            return true;
        }
        break;
    }
    // A wheel sends no event for its last turn, so the pointer leaving the canvas ends the
    // resizing. The event still goes on to ItemView.
    case QEvent::Leave:
        shell().wheelResizingEnded();
        break;
    default:
        break;
    }
    return ItemView::eventFilter(watched, event);
}

} // namespace qw

#include "moc_FigureView.cpp"
