/*
 * Checks what is read out of movie and PDF files and what of it reaches the items that name them:
 * size, rotation, poster and duration for movies, page count and opened document for PDFs. The
 * movie facts are read from bare paths, while the storing and export tests go through an item
 * whose file lies in the open document's resources. Missing files, sound without pictures and
 * files that are no media at all go through the same calls and have to give empty results instead
 * of errors.
 */
#include "ItemsFixture.h"

#include "items/MovieFile.h"
#include "items/MoviePoster.h"
#include "items/PdfFile.h"
#include "items/TextHolder.h"
#include "model/Movie.h"
#include "model/PDFObject.h"

#include <QPdfDocument>
#include <QSet>
#include <QTransform>

namespace qw::test {
namespace {

using MovieTest = ItemsFixture;
using PdfTest = ItemsFixture;

TEST_F(MovieTest, VideoDisplaySizeFollowsTheTrackRotation)
{
    // The size is the one shown on screen, so a quarter turn reads 36 by 64, higher than wide.
    // Where there is no video track or no readable file the optional is empty, which keeps "no
    // size" apart from a size of zero.
    EXPECT_EQ(MovieFile::videoDisplaySize(itemsTestData(QStringLiteral("landscape.mp4"))), QSizeF(64, 36));
    EXPECT_EQ(MovieFile::videoDisplaySize(itemsTestData(QStringLiteral("quarter-turn.mp4"))), QSizeF(36, 64));
    EXPECT_FALSE(MovieFile::videoDisplaySize(itemsTestData(QStringLiteral("sound-only.wav"))));
    EXPECT_FALSE(MovieFile::videoDisplaySize(writeText(QStringLiteral("fake.mp4"), "not a movie")));
    EXPECT_FALSE(MovieFile::videoDisplaySize(outsideFile(QStringLiteral("missing.mp4"))));

    // The quarter turn's matrix says -90 degrees (counter-clockwise): its frames turn 90 clockwise.
    EXPECT_EQ(MovieFile::videoClockwiseRotation(itemsTestData(QStringLiteral("quarter-turn.mp4"))), 90);
    // Zero stands for upright frames and also for files without a readable video track; the value
    // alone does not tell them apart.
    EXPECT_EQ(MovieFile::videoClockwiseRotation(itemsTestData(QStringLiteral("landscape.mp4"))), 0);
    EXPECT_EQ(MovieFile::videoClockwiseRotation(itemsTestData(QStringLiteral("sound-only.wav"))), 0);
    EXPECT_EQ(MovieFile::videoClockwiseRotation(writeText(QStringLiteral("fake2.mp4"), "not a movie")), 0);
}

// The poster is the first frame, upright and fitted into the size asked for; the counter movie (160 by 90,
// three seconds) and the same track flagged to be shown a quarter turn counter-clockwise.
TEST_F(MovieTest, PosterIsTheFirstFrameUprightAndFitted)
{
    // An empty size asks for the frame at its own size.
    const MoviePoster counter = MoviePoster::read(itemsTestData(QStringLiteral("counter.mp4")), QSize());
    // Asserted, because a null frame would make the comparison with the turned poster below pass:
    // two null images are equal.
    ASSERT_EQ(counter.frame.size(), QSize(160, 90));
    EXPECT_EQ(counter.durationMilliseconds, 3000);
    // The smaller of 80/160 and 80/90 is 0.5, which gives 80 by 45. A box of 400 by 400 would
    // allow a factor of 2.5, but the factor stops at 1.
    EXPECT_EQ(MoviePoster::read(itemsTestData(QStringLiteral("counter.mp4")), QSize(80, 80)).frame.size(), QSize(80, 45));
    EXPECT_EQ(MoviePoster::read(itemsTestData(QStringLiteral("counter.mp4")), QSize(400, 400)).frame.size(), QSize(160, 90))
        << "never enlarged";

    // A quarter turn counter-clockwise is reported as 270 degrees clockwise, not as -90.
    EXPECT_EQ(MovieFile::videoClockwiseRotation(itemsTestData(QStringLiteral("counter-turned.mp4"))), 270);
    const MoviePoster turned = MoviePoster::read(itemsTestData(QStringLiteral("counter-turned.mp4")), QSize());
    // Turning by a multiple of 90 degrees only moves pixels and blends none, so the two images can
    // be compared exactly.
    EXPECT_EQ(turned.frame, counter.frame.transformed(QTransform().rotate(270)));

    // Sound alone has a duration but no frame, so a null frame does not mean that the file was
    // unreadable. The fake movie below has neither.
    EXPECT_TRUE(MoviePoster::read(itemsTestData(QStringLiteral("sound-only.wav")), QSize()).frame.isNull());
    EXPECT_GT(MoviePoster::read(itemsTestData(QStringLiteral("sound-only.wav")), QSize()).durationMilliseconds, 0);
    const MoviePoster fake = MoviePoster::read(writeText(QStringLiteral("fake3.mp4"), "not a movie"), QSize());
    EXPECT_TRUE(fake.frame.isNull());
    EXPECT_EQ(fake.durationMilliseconds, 0);
    EXPECT_TRUE(MoviePoster::read(outsideFile(QStringLiteral("missing.mp4")), QSize()).frame.isNull());
}

// A movie whose frames are 200 pixels wide (no multiple of 16; FFmpeg's test picture, H.264 in yuv420p, two
// seconds), whose first frame is converted at its own size: its poster is the whole colourful picture.
TEST_F(MovieTest, PosterOfAFrameWhoseWidthIsNoMultipleOf16)
{
    // The box is larger than the picture, so no scaling takes part and the frame keeps its 200 by
    // 100 pixels; 200 is 12 * 16 + 8.
    const MoviePoster poster = MoviePoster::read(itemsTestData(QStringLiteral("testsrc-200x100.mp4")), QSize(400, 400));
    ASSERT_EQ(poster.frame.size(), QSize(200, 100));
    EXPECT_EQ(poster.durationMilliseconds, 2000);
    QSet<QRgb> colours;
    // Takes every fifth pixel of the middle row, 40 samples in all. A blank or single-coloured
    // frame would leave one entry in the set.
    for (int x = 0; x < poster.frame.width(); x += 5)
        colours.insert(poster.frame.pixel(x, poster.frame.height() / 2));
    EXPECT_GT(colours.size(), 8) << "the test picture's colour bars";
}

// Storing a name reads the file's display size, keeps height divided by width as the ratio and
// derives the frame's height from its width.
TEST_F(MovieTest, StoringAFileNameSetsRatioAndFrame)
{
    Movie *movie = TextHolder(makePlacedParagraph()).createMovie();
    // The movie has no frame of its own yet, so the default origin (50, 50) and width 200 are the
    // starting point.
    MovieFile::storeMovieFileName(movie, addResource(itemsTestData(QStringLiteral("landscape.mp4")), QStringLiteral("a.mp4")));
    EXPECT_DOUBLE_EQ(movie->movieAspectRatio(), 36.0 / 64.0);
    EXPECT_EQ(movie->frameValue(), QRectF(50, 50, 200, 113)) << "200 * 0.5625 = 112.5, halves away from zero";

    movie->setFrameValue(QRectF(7, 8, 40, 10));
    MovieFile::storeMovieFileName(movie, addResource(itemsTestData(QStringLiteral("quarter-turn.mp4")), QStringLiteral("b.mp4")));
    EXPECT_NEAR(movie->movieAspectRatio(), 64.0 / 36.0, 1e-12);
    // The width of 40 is raised to 50, and the height follows from it: 50 * 64 / 36 = 88.9,
    // rounded to 89. The origin stays, and the old height of 10 plays no part.
    EXPECT_EQ(movie->frameValue(), QRectF(7, 8, 50, 89));

    MovieFile::storeMovieFileName(movie, addResource(itemsTestData(QStringLiteral("sound-only.wav")), QStringLiteral("c.wav")));
    EXPECT_EQ(movie->movieFileName(), QStringLiteral("c.wav"));
    EXPECT_EQ(movie->frameValue(), QRectF(7, 8, 50, 89)) << "no video track: only the name changes";
}

TEST_F(MovieTest, Export)
{
    Result<Movie *> movie = TextHolder(makePlacedParagraph()).addMovieFromFile(itemsTestData(QStringLiteral("landscape.mp4")), 0);
    ASSERT_TRUE(movie.ok());
    (*movie)->setLegend(QStringLiteral("Flow"));
    const std::optional<AttributedString> text = MovieFile::attributedStringForExport(*movie, defaults.get());
    ASSERT_TRUE(text);
    // Only the end of the path is compared, since the folder before it is a temporary one that
    // differs from run to run.
    EXPECT_TRUE(text->attributesAt(1).attachment()->filePath().endsWith(QStringLiteral("/landscape.mp4")));
    EXPECT_TRUE(text->string().endsWith(QStringLiteral("Movie 1: Flow")));
}

// The opened document is kept with its object and must give way when another file name is stored.
TEST_F(PdfTest, PageCountsAndTheKeptDocument)
{
    TextHolder holder(makePlacedParagraph());
    PDFObject *pdf = holder.createPDFObject();
    // No file name has been stored yet, so there is nothing to open.
    EXPECT_EQ(PdfFile::pdfDocument(pdf), nullptr);
    PdfFile::storePDFFileName(pdf, addResource(writePdf(QStringLiteral("one.pdf"), 1), QStringLiteral("one.pdf")));
    EXPECT_EQ(PdfFile::pageCount(pdf), 1);
    QPdfDocument *opened = PdfFile::pdfDocument(pdf);
    EXPECT_EQ(PdfFile::pdfDocument(pdf), opened) << "opened once";
    // The kept document has to be replaced here, or the count would stay at 1. The pointer in
    // `opened` is not used from here on, because its document may be gone.
    PdfFile::storePDFFileName(pdf, addResource(writePdf(QStringLiteral("four.pdf"), 4), QStringLiteral("four.pdf")));
    EXPECT_EQ(PdfFile::pageCount(pdf), 4);
    // A file that cannot be opened gives null and a count of 0, not the four pages of the file
    // before it.
    PdfFile::storePDFFileName(pdf, addResource(writeText(QStringLiteral("bad.pdf"), "%PDF-1.4 nothing"), QStringLiteral("bad.pdf")));
    EXPECT_EQ(PdfFile::pdfDocument(pdf), nullptr);
    EXPECT_EQ(PdfFile::pageCount(pdf), 0);
}

// The file is found through the registered document: once that is unregistered, the path is empty
// although the object still has its name and its store.
TEST_F(PdfTest, AnObjectOutsideAnOpenDocumentHasNoFile)
{
    PDFObject *pdf = TextHolder(makePlacedParagraph()).createPDFObject();
    PdfFile::storePDFFileName(pdf, addResource(writePdf(QStringLiteral("one.pdf"), 1), QStringLiteral("one.pdf")));
    DocumentRegistry::unregisterDocument(document.get());
    EXPECT_TRUE(PdfFile::pdfFilePath(pdf).isEmpty());
    // Without a path there is nothing to attach, so the export is an empty optional and not an
    // empty text.
    EXPECT_FALSE(PdfFile::attributedStringForExport(pdf, nullptr));
}

} // namespace
} // namespace qw::test
