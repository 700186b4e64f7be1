/*
 * Turns a path into a QImage by one of two routes, chosen from the file's first bytes rather than
 * its suffix. load() gives each call a number, and both of its routes end in deliver(), which
 * drops an image whose number is no longer the latest. read() uses the same two routes directly
 * and touches neither the counter nor the loading flag.
 */
#include "media/FigureImageLoader.h"

#include "items/ImageFile.h"
#include "items/PictureReader.h"
#include "platform/MainQueue.h"
#include "text/PdfPageImage.h"

#include <QFile>
#include <QPdfDocument>
#include <QPointer>
#include <QThreadPool>

namespace qw {

namespace {

bool looksLikePdf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ImageFile::isPdfData(file.read(1024));
}

} // namespace

QImage FigureImageLoader::decodeBitmap(const QString &path, QSize shownPixels)
{
    PictureReader picture(path);
    picture.fitWithin(shownPixels);
    return picture.read();
}

QImage FigureImageLoader::renderPdf(const QString &path, QSize shownPixels)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return {};
    const QSizeF page = document.pagePointSize(0);
    double pixelsPerPoint = 1.0;
    // The smaller ratio fits the page inside both sides: a 600 x 800 point page for 300 x 200
    // pixels gives min(0.5, 0.25) = 0.25 pixels per point.
    if (shownPixels.isValid() && page.width() > 0 && page.height() > 0)
        pixelsPerPoint = std::min(shownPixels.width() / page.width(), shownPixels.height() / page.height());
    return PdfPageImage::render(document, 0, std::max(pixelsPerPoint, 0.01));
}

void FigureImageLoader::load(const QString &path, QSize shownPixels)
{
    // Counted up before the empty path returns, so an image still being decoded for the former
    // path arrives with an outdated number.
    const quint64 request = ++request_;
    loading_ = !path.isEmpty();
    if (!loading_)
        return;
    QPointer<FigureImageLoader> self(this);
    if (looksLikePdf(path)) {
        postToMain(this, [this, request, path, shownPixels] { deliver(request, renderPdf(path, shownPixels)); });
        return;
    }
    // The worker only carries the pointer along; decodeBitmap() is static, so decoding needs no
    // live loader.
    QThreadPool::globalInstance()->start([self, request, path, shownPixels] {
        const QImage image = decodeBitmap(path, shownPixels);
        // Checked on the GUI thread, where the loader is destroyed.
        postToMain(nullptr, [self, request, image] {
            if (self)
                self->deliver(request, image);
        });
    });
}

QImage FigureImageLoader::read(const QString &path, QSize shownPixels)
{
    if (path.isEmpty())
        return {};
    return looksLikePdf(path) ? renderPdf(path, shownPixels) : decodeBitmap(path, shownPixels);
}

void FigureImageLoader::deliver(quint64 request, const QImage &image)
{
    if (request != request_)
        return;
    // A failed read arrives here as a null image, so it ends the loading state and is announced
    // like any other.
    loading_ = false;
    emit loaded(image);
}

} // namespace qw

#include "moc_FigureImageLoader.cpp"
