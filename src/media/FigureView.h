#pragma once

#include "media/ItemView.h"

#include <QImage>

class QMimeData;

namespace qw {

class Figure;
class FigureImageLoader;

// The view of a figure inside paragraph text: its command menu above the picture, the picture at the
// shown size (kept at the image's proportions, top-left; the placeholder fills the whole frame while there
// is no image), the legend on request. The whole view is dragged to move it; a pinch or Ctrl+wheel
// resizes it at the image's proportions. A click gives the picture the focus, after which Paste puts a
// new image in, Delete removes it and Copy copies the figure; a double click opens the image file; an
// image file dropped on it replaces the image. The picture is decoded off the GUI thread at the size
// shown, so a page of large figures shows its text at once.
class FigureView : public ItemView
{
    Q_OBJECT

public:
    static constexpr double smallWidthThreshold = 20.0;

    FigureView(Figure *figure, ParagraphItemHost *host, ViewEnv env, QWidget *parent);

    Figure *figure() const;
    std::optional<double> heightToWidthRatio() const override;
    // The decoded picture; null while loading or without an image.
    const QImage &picture() const { return picture_; }
    bool isLoading() const;
    // How much finer than on screen a printed picture is read: 300 dots per inch for 96 logical ones.
    static constexpr double printPixelRatio = 300.0 / 96.0;

    // The paste and drop actions, for the view's events and tests.
    void pasteImage(const QMimeData &data);
    void dropImageFile(const QMimeData &data);

    // The part of `frame` the picture takes at the proportions width / height.
    static QSizeF fittedSize(QSizeF frame, double heightToWidth);

public slots:
    // Ctrl+V and the Edit menu's Paste while the picture has the focus: the clipboard's image replaces it.
    void paste();

protected:
    QSizeF reportedContentSize() const override;
    void openContent() override;
    void itemDidChange() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload();
    void paintPicture(QWidget *content);

    FigureImageLoader *loader_;
    QImage picture_;
    QString loadedPath_;
    QSize loadedPixels_;
    double nativeMagnification_ = 1.0;
};

} // namespace qw
