#pragma once

#include <QPointer>
#include <QWidget>

class QListWidget;
class QPdfDocument;
class QPdfView;
class QSplitter;

namespace qw {

class ObjectContext;
class PDFObject;
class WriteBackThrottle;

// The pages of a PDF item: a pane of page thumbnails beside a continuous page view, in a splitter. At
// its making it restores what the item remembers (PdfViewMemory): the page (the view starts at the top
// of it), the zoom or automatic fitting, and the pane's width. While shown it writes the user's page,
// zoom and pane changes back into the item, at most once a second for page and zoom and four times a
// second for the pane; what is pending is written before each save of the document (closing included)
// and when the view goes, unless the document's store has closed meanwhile: its objects went with it.
// Resizing the item gives the whole change to the page view; the pane keeps its width.
class PdfContainerView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pageInterval = 1000;
    static constexpr int paneInterval = 250;

    PdfContainerView(PDFObject *pdfObject, QWidget *parent = nullptr);
    ~PdfContainerView() override;

    QPdfView *pageView() const { return pageView_; }
    QListWidget *thumbnails() const { return thumbnails_; }
    QSplitter *splitter() const { return splitter_; }
    // Writes pending changes now.
    void flushWriteBacks();

    // The zoom at which a page of `pagePoints` fills `viewport` across (QPdfView draws a zoom of 1 at the
    // screen's resolution).
    static double fittingZoom(QSizeF pagePoints, QSize viewport, double dotsPerInch);

protected:
    void showEvent(QShowEvent *event) override;

private:
    PDFObject *liveObject() const;
    void restore();
    void finishRestoring();
    void startWriteBacks();
    void writePage();
    void writeZoom();
    void writePane();
    // Square thumbnails as wide as the pane has room for (PdfViewMemory::thumbnailSize), so that none is
    // cut at the pane's edge or needs a horizontal scroll bar.
    void fitThumbnailsToPane();
    double thumbnailRoom() const;
    void fillThumbnails();
    void renderVisibleThumbnails();
    // Pixels per point of a page's thumbnail: the page fitted into the thumbnail square.
    double thumbnailScale(int page) const;
    static QImage blankPage(QSize pixels);
    static QPixmap framedThumbnail(QImage page);

    // The item lives as long as its context: once the document's store has closed, it must not be read.
    PDFObject *pdfObject_;
    QPointer<ObjectContext> objectContext_;
    QPointer<QPdfDocument> document_;
    QSplitter *splitter_;
    QListWidget *thumbnails_;
    QPdfView *pageView_;
    WriteBackThrottle *pageThrottle_ = nullptr;
    WriteBackThrottle *zoomThrottle_ = nullptr;
    WriteBackThrottle *paneThrottle_ = nullptr;
    bool shownOnce_ = false;
    int restoreAttempts_ = 0;
};

} // namespace qw
