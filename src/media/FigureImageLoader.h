#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

namespace qw {

// Reads a figure's image file for its view: bitmap files are decoded on the thread pool by PictureReader,
// turned as they are meant to be seen, scaled while decoding to the size they are shown at (never larger
// than the file) and refused when the file claims more memory than the reader's allocation limit; a
// one-page PDF is rendered on the GUI thread, as QtPdf needs.
// The result arrives through loaded() on the GUI thread, only for the latest request and only while the
// loader still exists, so a view that went away or asked again never receives a stale picture.
class FigureImageLoader : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts reading `path` for a picture of at most `shownPixels`. An empty path or invalid size loads
    // nothing and forgets what was asked before.
    void load(const QString &path, QSize shownPixels);
    bool isLoading() const { return loading_; }

    // The picture at once, on the GUI thread: what load() delivers, for a view that is drawn right after
    // it is built (a printed page).
    static QImage read(const QString &path, QSize shownPixels);
    // The decoding itself, on any thread: the image scaled to fit `shownPixels`, or a null image.
    static QImage decodeBitmap(const QString &path, QSize shownPixels);
    // A PDF file's first page rendered to fit `shownPixels`, on the GUI thread; null when unreadable.
    static QImage renderPdf(const QString &path, QSize shownPixels);

signals:
    void loaded(const QImage &image);

private:
    void deliver(quint64 request, const QImage &image);

    quint64 request_ = 0;
    bool loading_ = false;
};

} // namespace qw
