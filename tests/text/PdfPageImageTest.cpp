/*
 * Renders pages of a small PDF written for the test and samples single pixels, then checks the
 * size calculation by itself against a table. The sampled points lie well inside the black and
 * white halves, so smoothing at their boundary cannot reach them.
 */
#include "support/TemporaryFolder.h"
#include "text/PdfPageImage.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <limits>

namespace qw::test {
namespace {

// Two pages of 200 by 100 points: the first black on its left half, the second blank.
QString writeTwoPagePdf(const QString &path)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so a rectangle 100 units wide covers half
    // the page.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 100, 100), Qt::black);
    writer.newPage();
    // Any dot this leaves is in the corner, far from the pixel (20, 50) sampled on this page.
    painter.drawLine(QPointF(0, 0), QPointF(0, 0));
    painter.end();
    return path;
}

TEST(PdfPageImage, APageIsDrawnAtItsSizeOverWhiteAndEachRenderingIsItsOwn)
{
    TemporaryFolder folder;
    QPdfDocument document;
    ASSERT_EQ(document.load(writeTwoPagePdf(folder.filePath(QStringLiteral("two.pdf")))), QPdfDocument::Error::None);
    ASSERT_EQ(document.pageCount(), 2);

    QImage first = PdfPageImage::render(document, 0);
    EXPECT_EQ(first.size(), QSize(200, 100));
    EXPECT_LT(qGray(first.pixel(20, 50)), 40);
    EXPECT_GT(qGray(first.pixel(180, 50)), 215);
    EXPECT_EQ(PdfPageImage::render(document, 0, 2.0).size(), QSize(400, 200));

    const QImage again = PdfPageImage::render(document, 0);
    // Filling a QImage detaches it from its copies, so red could reach the other image only
    // through a common outside buffer.
    first.fill(Qt::red);
    EXPECT_LT(qGray(again.pixel(20, 50)), 40) << "two renderings share no pixels";
    EXPECT_GT(qGray(PdfPageImage::render(document, 1).pixel(20, 50)), 215);

    // With two pages, 2 is the first index past the end.
    for (const int missing : {-1, 2}) {
        const QImage blank = PdfPageImage::render(document, missing);
        EXPECT_EQ(blank.size(), QSize(1, 1)) << missing;
        EXPECT_EQ(blank.pixel(0, 0), QColor(Qt::white).rgb()) << missing;
    }
}

TEST(PdfPageImage, PixelSizesStayWithinBoundsAndKeepTheShape)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The longer side meets the limit and the shorter follows: 100000 by 50000 keeps its ratio of
    // two to one. 1e300 times 1e10 overflows to infinity.
    const struct
    {
        QSizeF points;
        double pixelsPerPoint;
        QSize expected;
    } cases[] = {
        {{612, 792}, 1.0, {612, 792}},
        {{612, 792}, 2.0, {1224, 1584}},
        {{0, 792}, 1.0, {1, 1}},
        {{-10, 20}, 1.0, {1, 1}},
        {{nan, 20}, 1.0, {1, 1}},
        {{infinity, 20}, 1.0, {1, 1}},
        {{100000, 50000}, 1.0, {PdfPageImage::maximumPixelExtent, PdfPageImage::maximumPixelExtent / 2}},
        {{1e300, 1e300}, 1e10, {1, 1}},
        {{0.2, 0.2}, 1.0, {1, 1}},
    };
    for (const auto &example : cases)
        EXPECT_EQ(PdfPageImage::pixelSize(example.points, example.pixelsPerPoint), example.expected)
            << example.points.width() << " x " << example.points.height() << " at " << example.pixelsPerPoint;
}

} // namespace
} // namespace qw::test
