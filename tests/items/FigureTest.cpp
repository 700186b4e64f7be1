/*
 * Checks how figures keep an image file, its measured pixel size and their place in an export.
 * Tests put a file into the document's resources with addResource and hand its name to
 * FigureImage, which records name and size on the figure together. Undo tests clear the undo
 * manager after the preparation, so that what remains on it comes from the call under test.
 * ImageFile supplies the placeholder size for missing files and brings image data into a storable
 * form, and FigureExport turns the finished figure into attributed text.
 */
#include "ItemsFixture.h"

#include "items/FigureExport.h"
#include "items/FigureImage.h"
#include "items/ImageFile.h"
#include "items/TextHolder.h"
#include "model/Figure.h"
#include "support/PictureBytes.h"

namespace qw::test {
namespace {

class FigureTest : public ItemsFixture
{
protected:
    Figure *makeFigure() { return TextHolder(makePlacedParagraph()).attachFigure(nullptr, 0); }

    // The attachment of an exported figure.
    static TextAttachment attachmentOf(const AttributedString &text)
    {
        // The attachment sits at position 1, after one leading character. If there is none, an
        // empty attachment is returned and the comparisons in the test fail on it.
        const std::optional<TextAttributes> attributes = text.attributesAt(1);
        return attributes->attachment().value_or(TextAttachment());
    }
};

TEST_F(FigureTest, FittingHeight)
{
    Figure *figure = makeFigure();
    // With no pixel size known, a fixed ratio stands in: 200 wide gives 117.22 high.
    EXPECT_DOUBLE_EQ(figure->fittingHeight(), 200 * 0.5861);
    figure->setSize(QSizeF(250, 10));
    figure->setPixelSize(400, 300);
    // Once the pixels are known their ratio counts: 250 * 300 / 400 = 187.5. The height of 10 in
    // the figure's size plays no part.
    EXPECT_DOUBLE_EQ(figure->fittingHeight(), 187.5);
}

TEST_F(FigureTest, PixelSizeOfBitmapPdfAndMissingFiles)
{
    Figure *figure = makeFigure();
    // Storing the name also measures the file, so no separate call to storePixelSize is needed
    // before the size is read.
    FigureImage::storeImageFileName(figure, addResource(writeImage(QStringLiteral("a.jpeg"), 40, 30, "jpeg"), QStringLiteral("a.jpeg")));
    EXPECT_EQ(QSize(figure->pixelWidth(), figure->pixelHeight()), QSize(40, 30));

    // A one-page PDF figure measures its page in points (A6: 298 by 420).
    FigureImage::storeImageFileName(figure, addResource(writePdf(QStringLiteral("b.pdf"), 1), QStringLiteral("b.pdf")));
    EXPECT_NEAR(figure->pixelWidth(), 298, 1);
    EXPECT_EQ(figure->pixelHeight(), 420);
    EXPECT_FALSE(FigureImage::image(figure).isNull());

    QFile::remove(resources->packageResources() + QStringLiteral("/b.pdf"));
    // Removing the file from disk does not touch the figure, so it is measured again by hand. A
    // file that cannot be found counts with the placeholder's size.
    FigureImage::storePixelSize(figure);
    EXPECT_EQ(QSize(figure->pixelWidth(), figure->pixelHeight()), ImageFile::placeholder().size());
}

// A photo already stored with its orientation tag (in a document from elsewhere) stays as it is, and is
// measured and read as it is shown: turned.
TEST_F(FigureTest, AStoredPhotoIsMeasuredAndReadAsItsOrientationTurnsIt)
{
    // The picture is stored 60 wide and 40 high with a tag for a quarter turn, so both the
    // recorded size and the loaded image must be 40 by 60.
    const QByteArray upright = orientedJpegBytes(60, 40, 6);
    Figure *figure = makeFigure();
    FigureImage::storeImageFileName(figure, addResource(writeText(QStringLiteral("upright.jpg"), upright), QStringLiteral("upright.jpg")));
    EXPECT_EQ(QSize(figure->pixelWidth(), figure->pixelHeight()), QSize(40, 60));
    EXPECT_EQ(FigureImage::image(figure).size(), QSize(40, 60));
    QFile stored(FigureImage::imageFilePath(figure));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The bytes are compared to show that the turn is applied on reading and the file is not
    // written anew.
    EXPECT_EQ(stored.readAll(), upright);
}

// Documents from before pixel sizes were kept: their figures are measured once they are open.
TEST_F(FigureTest, FiguresStoredWithoutPixelSizeAreMeasuredWithoutAnEdit)
{
    const auto storedFigure = [&](const QString &fileName, QSize pixelSize) {
        Figure *figure = makeFigure();
        // The name is written as a bare attribute, because storeImageFileName would measure at
        // once. A null name becomes an invalid QVariant, which keeps "no name" apart from the
        // empty name tested below.
        figure->setValue(QStringLiteral("imageFileName"), fileName.isNull() ? QVariant() : QVariant(fileName));
        figure->setPixelSize(pixelSize.width(), pixelSize.height());
        return figure;
    };
    const QString imageName = addResource(writeImage(QStringLiteral("a.png"), 40, 30), QStringLiteral("a.png"));
    Figure *withImage = storedFigure(imageName, QSize(0, 0));
    Figure *withMissingFile = storedFigure(QStringLiteral("gone.png"), QSize(0, 0));
    Figure *withoutFile = storedFigure(QString(), QSize(0, 0));
    Figure *withEmptyName = storedFigure(QStringLiteral(""), QSize(0, 0));
    // The size of 7 by 5 is deliberately wrong for a 40 by 30 image: if it survives, figures that
    // already have a size are left alone.
    Figure *measured = storedFigure(imageName, {7, 5});
    // Saving and clearing the undo stack give a clean start, so the last two checks speak about
    // the measuring only.
    ASSERT_TRUE(context->save().ok());
    undoManager.removeAllActions();

    FigureImage::measureUnmeasuredFigures(*context);

    EXPECT_EQ(QSize(withImage->pixelWidth(), withImage->pixelHeight()), QSize(40, 30));
    // A name whose file is gone gets the placeholder's size, while figures with an absent or empty
    // name stay at 0 by 0.
    EXPECT_EQ(QSize(withMissingFile->pixelWidth(), withMissingFile->pixelHeight()), ImageFile::placeholder().size());
    EXPECT_EQ(QSize(withoutFile->pixelWidth(), withoutFile->pixelHeight()), QSize(0, 0));
    EXPECT_EQ(QSize(withEmptyName->pixelWidth(), withEmptyName->pixelHeight()), QSize(0, 0));
    EXPECT_EQ(QSize(measured->pixelWidth(), measured->pixelHeight()), QSize(7, 5));
    // Filling in sizes must not make a document look edited or leave a step to undo.
    EXPECT_FALSE(context->hasChanges());
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(FigureTest, ReplacingTheImageIsUndoneAndRedoneWithBothFiles)
{
    Figure *figure = makeFigure();
    const QString first = addResource(writeImage(QStringLiteral("first.png"), 10, 10), QStringLiteral("first.png"));
    const QString second = addResource(writeImage(QStringLiteral("second.png"), 20, 10), QStringLiteral("second.png"));
    FigureImage::storeImageFileName(figure, first);
    undoManager.removeAllActions();

    FigureImage::storeImageFileName(figure, first);
    EXPECT_FALSE(undoManager.canUndo()) << "the same name changes nothing";

    FigureImage::storeImageFileName(figure, second);
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("New Figure Image"));
    // Replacing takes the old file out of the resources, so only the image in use remains there.
    EXPECT_EQ(resourceNames(), QStringList({second}));
    EXPECT_EQ(figure->pixelWidth(), 20);

    // One undo step brings back the name, the pixel size and the file together. The replaced file
    // moves to the deleted ones, from where redo can fetch it again.
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(figure->imageFileName(), first);
    EXPECT_EQ(figure->pixelWidth(), 10);
    EXPECT_EQ(resourceNames(), QStringList({first}));
    EXPECT_EQ(deletedNames(), QStringList({second}));

    ASSERT_TRUE(undoManager.redo());
    EXPECT_EQ(figure->imageFileName(), second);
    EXPECT_EQ(figure->pixelWidth(), 20);
    EXPECT_EQ(resourceNames(), QStringList({second}));
}

TEST_F(FigureTest, DeletingTheImageKeepsTheFigure)
{
    Figure *figure = makeFigure();
    FigureImage::storeImageFileName(figure, addResource(writeImage(QStringLiteral("p.png"), 8, 8), QStringLiteral("p.png")));
    undoManager.removeAllActions();
    FigureImage::deleteImage(figure);
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Delete Image"));
    // Only the link to the image is cleared. The figure object stays alive, and undo restores both
    // the name and the file.
    EXPECT_TRUE(figure->imageFileName().isEmpty());
    EXPECT_FALSE(figure->isDeleted());
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(figure->imageFileName(), QStringLiteral("p.png"));
    EXPECT_EQ(resourceNames(), QStringList({QStringLiteral("p.png")}));
}

TEST_F(FigureTest, StoringPastedImageData)
{
    Figure *figure = makeFigure();
    QFile jpeg(writeImage(QStringLiteral("x.jpeg"), 6, 4, "jpeg"));
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    ASSERT_TRUE(FigureImage::storeImageData(figure, jpeg.readAll(), QStringLiteral("pasted")).ok());
    // The given name has no extension; it is added from the form the data is stored in. JPEG data
    // is stored as PNG here, hence "pasted.png".
    EXPECT_EQ(figure->imageFileName(), QStringLiteral("pasted.png"));
    EXPECT_EQ(figure->pixelWidth(), 6);
    // Data that is no image is reported as a failure.
    EXPECT_FALSE(FigureImage::storeImageData(figure, QByteArrayLiteral("plain text"), QStringLiteral("x")).ok());
}

TEST_F(FigureTest, NormalizedImageData)
{
    const auto read = [](const QString &path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QByteArray onePage = read(writePdf(QStringLiteral("one.pdf"), 1));
    const auto pdf = ImageFile::normalizedImageData(onePage);
    ASSERT_TRUE(pdf);
    // The result pairs the data with its file extension. A PDF of one page is passed through byte
    // for byte, while one of two pages is refused.
    EXPECT_EQ(pdf->first, onePage);
    EXPECT_EQ(pdf->second, QStringLiteral("pdf"));
    EXPECT_FALSE(ImageFile::normalizedImageData(read(writePdf(QStringLiteral("two.pdf"), 2))));
    // Other readable images, such as this BMP, are turned into PNG at the same pixel size.
    const auto png = ImageFile::normalizedImageData(read(writeImage(QStringLiteral("t.bmp"), 5, 5, "bmp")));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->second, QStringLiteral("png"));
    EXPECT_EQ(QImage::fromData(png->first, "png").size(), QSize(5, 5));
    EXPECT_FALSE(ImageFile::normalizedImageData(QByteArrayLiteral("no image at all")));
    // A PDF signature at the start is not enough; the document has to open as well.
    EXPECT_FALSE(ImageFile::normalizedImageData(QByteArrayLiteral("%PDF-1.4 broken")));
}

TEST_F(FigureTest, ExportScaledAndUnscaled)
{
    Figure *figure = makeFigure();
    figure->setLegend(QStringLiteral("Cell division"));
    FigureImage::storeImageFileName(figure, addResource(writeImage(QStringLiteral("chart.jpeg"), 1200, 800, "jpeg"),
                                                        QStringLiteral("chart.jpeg")));
    // At a width of 300 the 1200 by 800 image needs 300 * 800 / 1200 = 200 in height, whatever
    // height the figure's size holds.
    figure->setSize(QSizeF(300, 10));

    const std::optional<AttributedString> scaled = FigureExport::attributedStringForExport(figure, true, defaults.get());
    ASSERT_TRUE(scaled);
    const TextAttachment attachment = attachmentOf(*scaled);
    // Scaling draws the image anew as PNG at 300 by 200, so the suggested file name changes its
    // extension too.
    EXPECT_EQ(attachment.preferredFileName(), QStringLiteral("chart.png"));
    EXPECT_EQ(QImage::fromData(attachment.contents(), "png").size(), QSize(300, 200));
    EXPECT_EQ(attachment.bounds(), QRectF(0, 0, 300, 200));
    EXPECT_TRUE(scaled->string().endsWith(QStringLiteral("\rFigure 1: Cell division")));
    const int head = int(scaled->string().indexOf(QStringLiteral("Figure")));
    EXPECT_EQ(scaled->attributesAt(head).font()->weight(), FontWeight::bold);
    // "Figure 1: " is ten characters long, so offsets 0 to 9 are bold and offset 10 is the first
    // letter of the legend.
    EXPECT_EQ(scaled->attributesAt(head + 9).font()->weight(), FontWeight::bold) << "up to the colon and blank";
    EXPECT_NE(scaled->attributesAt(head + 10).font()->weight(), FontWeight::bold);

    const std::optional<AttributedString> plain = FigureExport::attributedStringForExport(figure, false, defaults.get());
    // Unscaled, the attachment points to the stored file and keeps its pixels; only the bounds
    // bring it to 300 by 200.
    EXPECT_TRUE(attachmentOf(*plain).filePath().endsWith(QStringLiteral("/chart.jpeg")));
    EXPECT_EQ(attachmentOf(*plain).bounds(), QRectF(0, 0, 300, 200));

    Figure *empty = makeFigure();
    // A figure without an image has nothing to export and gives no text at all.
    EXPECT_FALSE(FigureExport::attributedStringForExport(empty, true, defaults.get()));
}

} // namespace
} // namespace qw::test
