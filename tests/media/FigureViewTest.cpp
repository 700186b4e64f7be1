#include "MediaTestSupport.h"

#include "items/FigureImage.h"
#include "items/ItemDeletion.h"
#include "media/FigureImageLoader.h"
#include "media/FigureImagePaste.h"
#include "media/FigureView.h"
#include "media/ItemViewDialogs.h"
#include "model/DocumentRegistry.h"
#include "model/DocumentResources.h"
#include "model/ItemResourceFile.h"
#include "support/MainQueueDrain.h"
#include "support/PictureBytes.h"
#include "support/ReadOnlyDocumentStandIn.h"

#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace qw;
using namespace mediatest;

namespace {

QByteArray encoded(QSize size, const char *format)
{
    return test::pictureBytes(size.width(), size.height(), Qt::darkCyan, format);
}

class FigureViewTest : public MediaDocumentTest
{
protected:
    void SetUp() override
    {
        MediaDocumentTest::SetUp();
        figure = insertItem<Figure>(EntityName::figure);
        state.setParagraphItem(figure);
        host.setViewState(&state);
        state.setObjectSize(QSizeF(300, 200));
        alerts.clear();
        ItemViewDialogs::hooks().showAlert = [this](const Alert &alert, QWidget *) { alerts.push_back(alert); };
    }
    void TearDown() override
    {
        ItemViewDialogs::hooks() = ItemViewDialogs::desktopHooks();
        MediaDocumentTest::TearDown();
    }

    static std::unique_ptr<QMimeData> clipboard(const QString &type, const QByteArray &bytes)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(type, bytes);
        return data;
    }

    Figure *figure = nullptr;
    ParagraphItemViewState state;
    std::vector<Alert> alerts;
};

// A one-page PDF is stored unchanged, other images as PNG under free "pastedImage" names; the figure keeps
// its width and takes the image's proportions; replacing an image is one undoable step.
TEST_F(FigureViewTest, PastedImagesAreNormalisedAndNamedUniquely)
{
    const QByteArray onePage = pdfWithPages(1);
    EXPECT_TRUE(FigureImagePaste::paste(figure, &state, *clipboard(QStringLiteral("application/pdf"), onePage)).stored);
    EXPECT_EQ(figure->imageFileName(), QStringLiteral("pastedImage.pdf"));
    QFile stored(FigureImage::imageFilePath(figure));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), onePage);

    EXPECT_TRUE(FigureImagePaste::paste(figure, &state, *clipboard(QStringLiteral("image/jpeg"), encoded(QSize(400, 100), "JPEG"))).stored);
    EXPECT_EQ(figure->imageFileName(), QStringLiteral("pastedImage.png"));
    EXPECT_EQ(state.objectSize(), QSizeF(300, 75));
    EXPECT_EQ(figure->size(), QSizeF(300, 75));
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("New Figure Image"));

    // Data that offers PDF and a bitmap is taken as PDF.
    auto both = clipboard(QStringLiteral("image/png"), encoded(QSize(10, 10), "PNG"));
    both->setData(QStringLiteral("application/pdf"), onePage);
    FigureImagePaste::paste(figure, &state, *both);
    EXPECT_EQ(figure->imageFileName(), QStringLiteral("pastedImage_1.pdf"));
    undoManager.removeAllActions();
    FigureImagePaste::paste(figure, &state, *clipboard(QStringLiteral("image/png"), encoded(QSize(10, 10), "PNG")));
    EXPECT_EQ(figure->imageFileName(), QStringLiteral("pastedImage_1.png"));
    undoManager.undo();
    EXPECT_EQ(figure->imageFileName(), QStringLiteral("pastedImage_1.pdf"));
    EXPECT_TRUE(alerts.empty());
}

// A document whose package cannot be written.
// A figure of a read-only document keeps its image and stays: a paste or drop is refused with the reason,
// Delete on its picture and the deletion of the figure change nothing.
TEST_F(FigureViewTest, AFigureOfAReadOnlyDocumentKeepsItsImage)
{
    ASSERT_TRUE(FigureImagePaste::paste(figure, &state, *clipboard(QStringLiteral("image/png"), encoded(QSize(30, 20), "PNG"))).stored);
    const QString image = figure->imageFileName();
    const qw::test::ReadOnlyDocumentStandIn readOnly(document);

    const FigureImagePaste::Outcome pasted =
        FigureImagePaste::paste(figure, &state, *clipboard(QStringLiteral("image/png"), encoded(QSize(10, 10), "PNG")));
    EXPECT_FALSE(pasted.stored);
    ASSERT_TRUE(pasted.alert);
    EXPECT_EQ(pasted.alert->informativeText, OwningDocument::readOnlyReason());
    FigureImage::deleteImage(figure);
    const Status deleted = ItemDeletion::deleteItem(figure);
    ASSERT_FALSE(deleted);
    EXPECT_EQ(deleted.error().localizedDescription, OwningDocument::readOnlyReason());
    EXPECT_FALSE(figure->isDeleted());
    EXPECT_EQ(figure->imageFileName(), image);
}

// Refusals: a three-page PDF or broken image data on paste ("The image could not be pasted."), a remote or
// unreadable drop and a text file (silently); the figure keeps its image every time.
TEST_F(FigureViewTest, RefusedImagesChangeNothing)
{
    FigureImagePaste::paste(figure, &state, *clipboard(QStringLiteral("image/png"), encoded(QSize(20, 10), "PNG")));
    const QString kept = figure->imageFileName();

    const FigureImagePaste::Outcome threePages =
        FigureImagePaste::paste(figure, &state, *clipboard(QStringLiteral("application/pdf"), pdfWithPages(3)));
    ASSERT_TRUE(threePages.alert);
    EXPECT_EQ(threePages.alert->messageText, QStringLiteral("The image could not be pasted."));
    EXPECT_TRUE(FigureImagePaste::paste(figure, &state, *clipboard(QStringLiteral("image/png"), "not a picture")).alert);

    QTemporaryDir folder;
    QFile text(folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain words");
    text.close();
    for (const QUrl &url : {QUrl(QStringLiteral("https://example.org/picture.png")), QUrl::fromLocalFile(text.fileName()),
                            QUrl::fromLocalFile(QStringLiteral("/dev/zero"))}) {
        QMimeData dropped;
        dropped.setUrls({url});
        const FigureImagePaste::Outcome outcome = FigureImagePaste::drop(figure, &state, dropped);
        EXPECT_FALSE(outcome.stored) << url.toString().toStdString();
        EXPECT_FALSE(outcome.alert);
    }
    EXPECT_EQ(figure->imageFileName(), kept);
}

// A dropped local file keeps its name with the normalised extension; only the first file counts.
TEST_F(FigureViewTest, DroppedFilesKeepTheirNames)
{
    QTemporaryDir folder;
    QFile holiday(folder.filePath(QStringLiteral("Holiday.jpeg")));
    ASSERT_TRUE(holiday.open(QIODevice::WriteOnly));
    holiday.write(encoded(QSize(40, 30), "JPEG"));
    holiday.close();
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(holiday.fileName()), QUrl::fromLocalFile(folder.filePath(QStringLiteral("b.png")))});
    EXPECT_TRUE(FigureImagePaste::drop(figure, &state, dropped).stored);
    EXPECT_EQ(figure->imageFileName(), QStringLiteral("Holiday.png"));
}

// The view decodes at the shown size off the GUI thread and shows the picture once it arrives; a loader
// that is gone before the result receives nothing.
TEST_F(FigureViewTest, PicturesArriveDecodedAtTheShownSize)
{
    FigureImagePaste::paste(figure, &state, *clipboard(QStringLiteral("image/png"), encoded(QSize(2000, 1000), "PNG")));
    QWidget page;
    host.view = nullptr;
    ParagraphItemViewState::focusedParagraphItemViewState();
    auto *view = new FigureView(figure, &host, ViewEnv{document, &window, {}}, &page);
    host.view = view;
    EXPECT_TRUE(view->picture().isNull());
    ASSERT_TRUE(eventually([&] { return !view->picture().isNull(); }));
    EXPECT_LE(view->picture().width(), 320);
    EXPECT_EQ(view->viewState()->objectSize(), QSizeF(300, 150));
    EXPECT_EQ(view->content()->toolTip(), QStringLiteral("Pinch to zoom - Paste a new image - Drag to move - Double Click to open"));

    auto *loader = new FigureImageLoader;
    QSignalSpy delivered(loader, &FigureImageLoader::loaded);
    loader->load(FigureImage::imageFilePath(figure), QSize(100, 50));
    delete loader;
    QTest::qWait(200);
    test::drainMainQueue();

    // Pinching keeps the image's proportions; Delete with the focus removes the image, undoably.
    view->shell().pinchChanged(1.2, *view->heightToWidthRatio());
    view->shell().pinchEnded();
    EXPECT_EQ(view->viewState()->objectSize(), QSizeF(360, 180));
    view->content()->setFocus();
    QTest::keyClick(view->content(), Qt::Key_Delete);
    EXPECT_TRUE(figure->imageFileName().isEmpty());
    undoManager.undo();
    EXPECT_FALSE(figure->imageFileName().isEmpty());
}

// A photo stored with its orientation tag is decoded turned, at the size it is shown at: fitted as shown,
// not as stored.
TEST_F(FigureViewTest, ATurnedPhotoIsDecodedAtTheShownSize)
{
    QTemporaryDir folder;
    QFile photo(folder.filePath(QStringLiteral("upright.jpg")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write(test::orientedJpegBytes(600, 400, 6));
    photo.close();
    EXPECT_EQ(FigureImageLoader::decodeBitmap(photo.fileName(), QSize(200, 300)).size(), QSize(200, 300));
    EXPECT_EQ(FigureImageLoader::decodeBitmap(photo.fileName(), QSize(2000, 3000)).size(), QSize(400, 600));
}

// A printed page is drawn right after it is built: a printed figure has its picture at once, read finer
// than the screen shows it.
TEST_F(FigureViewTest, APrintedFigureHasItsPictureAtOnce)
{
    FigureImagePaste::paste(figure, &state, *clipboard(QStringLiteral("image/png"), encoded(QSize(2000, 1000), "PNG")));
    QWidget page;
    host.view = nullptr;
    ViewEnv printing{document, &window, {}};
    printing.print.printing = true;
    auto *view = new FigureView(figure, &host, printing, &page);
    host.view = view;
    view->updateNow();
    ASSERT_FALSE(view->picture().isNull());
    EXPECT_GT(view->picture().width(), 2 * view->viewState()->objectSize().width());
    EXPECT_EQ(view->picture().pixelColor(10, 10), QColor(Qt::darkCyan));
}

// Opening a resource file never runs a program unasked, and a name that is not a plain file name opens
// nothing.
TEST_F(FigureViewTest, OpeningRefusesProgramsAndStrayNames)
{
    std::vector<QUrl> opened;
    int questions = 0;
    ItemViewDialogs::hooks().openUrl = [&](const QUrl &url) { opened.push_back(url); return true; };
    ItemViewDialogs::hooks().confirmOpening = [&](const QString &, QWidget *) { ++questions; return false; };

    FigureImagePaste::paste(figure, &state, *clipboard(QStringLiteral("image/png"), encoded(QSize(20, 10), "PNG")));
    ItemViewDialogs::openResourceFile(figure, nullptr);
    ASSERT_EQ(opened.size(), 1u);

    const QString resources = ItemResourceFile::resources(figure)->resourcesFolderPath();
    QFile launcher(resources + QStringLiteral("/run.desktop"));
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.write("[Desktop Entry]\nExec=true\n");
    launcher.close();
    for (const char *name : {"run.desktop", "../run.desktop", "..", "a/b.png"}) {
        figure->setValue(QStringLiteral("imageFileName"), QString::fromLatin1(name));
        ItemViewDialogs::openResourceFile(figure, nullptr);
    }
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(questions, 1);
}

} // namespace
