#include "MediaTestSupport.h"

#include "media/ItemLegend.h"
#include "media/MovieTransport.h"
#include "media/MovieView.h"
#include "media/PdfItemView.h"
#include "items/MovieFile.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "platform/text/Font.h"

#include <QFile>
#include <QLabel>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSlider>
#include <QToolButton>

using namespace qw;
using namespace mediatest;

namespace {

TEST(MovieTransportTest, TimesAsShown)
{
    const struct { qint64 position; qint64 duration; const char *shown; } cases[] = {
        {0, 0, "0:00 / 0:00"},
        {65'000, 750'000, "1:05 / 12:30"},
        {3'725'000, 4'000'000, "1:02:05 / 1:06:40"},
        {-5, 1000, "0:00 / 0:01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MovieTransport::positionText(c.position, c.duration), QString::fromLatin1(c.shown));
}

class MovieAndLegendTest : public MediaDocumentTest
{
protected:
    // A movie whose file is a copy of `path` in the document's resources.
    Movie *movieOf(const QString &path)
    {
        auto *movie = insertItem<Movie>(EntityName::movie);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        MovieFile::storeMovieFileName(movie, addResourceFile(movie, QFileInfo(path).fileName(), file.readAll()));
        return movie;
    }

    MovieView *shownView(Movie *movie)
    {
        auto *view = new MovieView(movie, &host, ViewEnv{document, &window, {}}, &page);
        view->updateNow();
        page.resize(600, 400);
        page.show();
        return view;
    }

    QWidget page;
};

// The three-second counter (160 by 90, four frames a second) plays for real. Shown, the view reads its
// poster and duration without a player; Play makes the player, whose frames follow the movie to its end.
TEST_F(MovieAndLegendTest, AMovieFileShowsItsPosterAndPlaysToTheEnd)
{
    Movie *movie = movieOf(QStringLiteral(QW_ITEMS_TEST_DATA "/counter.mp4"));
    EXPECT_DOUBLE_EQ(movie->movieAspectRatio(), 0.5625);
    MovieView *view = shownView(movie);
    ASSERT_TRUE(eventually([&] { return !view->frame().isNull(); })) << "shown, the view reads its poster";
    EXPECT_EQ(view->player(), nullptr) << "no player until the movie plays";
    EXPECT_EQ(view->frame().size(), QSize(160, 90));
    EXPECT_EQ(view->timeLabel()->text(), QStringLiteral("0:00 / 0:03"));
    EXPECT_TRUE(view->transportBar()->isVisible());
    EXPECT_EQ(view->transportBar()->geometry().bottom(), view->canvas()->rect().bottom()) << "over the video's lower edge";
    const QImage poster = view->frame();

    QEvent away(QEvent::Leave);
    QCoreApplication::sendEvent(view->canvas(), &away);
    view->playButton()->click();
    ASSERT_TRUE(view->player());
    ASSERT_TRUE(eventually([&] { return view->player()->playbackState() == QMediaPlayer::PlayingState; }));
    EXPECT_EQ(view->playButton()->toolTip(), QStringLiteral("Pause"));
    EXPECT_FALSE(view->transportBar()->isVisible()) << "playing, with the pointer elsewhere";
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(view->canvas(), &enter);
    EXPECT_TRUE(view->transportBar()->isVisible()) << "playing, with the pointer over the video";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view->canvas(), &leave);
    ASSERT_TRUE(eventually([&] { return view->player()->position() >= 1000; }));
    EXPECT_EQ(view->player()->duration(), 3000);
    EXPECT_EQ(view->frame().size(), QSize(160, 90));
    EXPECT_NE(view->frame(), poster) << "the frames follow the playing movie";
    ASSERT_TRUE(playsToItsEnd(*view->player()));
    EXPECT_EQ(view->playButton()->toolTip(), QStringLiteral("Play"));
    EXPECT_TRUE(view->transportBar()->isVisible());
    EXPECT_FALSE(view->frame().isNull()) << "the last frame stays when the movie ends";
    EXPECT_EQ(view->findChild<QSlider *>()->value(), 3000) << "the bar stands at the end";
    EXPECT_EQ(view->timeLabel()->text(), QStringLiteral("0:03 / 0:03"));
    EXPECT_TRUE(view->playbackError().isEmpty());

    view->playButton()->click();
    ASSERT_TRUE(eventually([&] { return view->player()->playbackState() == QMediaPlayer::PlayingState; }));
    EXPECT_LT(view->player()->position(), 1000) << "Play after the end starts again";
}

// A movie with a sound track plays to its end on a machine without an audio device (Qt's FFmpeg backend
// crashes when it gets an audio output there): the player has an audio output only while a device exists.
TEST_F(MovieAndLegendTest, AMovieWithSoundPlaysWithOrWithoutAnAudioDevice)
{
    MovieView *view = shownView(movieOf(QStringLiteral(QW_ITEMS_TEST_DATA "/counter-sound.mp4")));
    view->togglePlaying();
    ASSERT_TRUE(view->player());
    EXPECT_EQ(view->player()->audioOutput() != nullptr, !QMediaDevices::audioOutputs().isEmpty());
    ASSERT_TRUE(playsToItsEnd(*view->player()))
        << view->playbackError().toStdString();
    EXPECT_TRUE(view->player()->hasAudio());
    EXPECT_FALSE(view->frame().isNull());
}

// A track whose display matrix turns it a quarter shows upright (64 by 36 as coded, 36 by 64 as shown),
// as its poster and while it plays, at the proportions the movie stores.
TEST_F(MovieAndLegendTest, ARotatedTrackShowsUpright)
{
    Movie *movie = movieOf(QStringLiteral(QW_ITEMS_TEST_DATA "/quarter-turn.mp4"));
    MovieView *view = shownView(movie);
    EXPECT_NEAR(*view->heightToWidthRatio(), 64.0 / 36.0, 1e-12);
    ASSERT_TRUE(eventually([&] { return !view->frame().isNull(); }));
    EXPECT_EQ(view->frame().size(), QSize(36, 64));
    view->togglePlaying();
    ASSERT_TRUE(playsToItsEnd(*view->player()))
        << view->playbackError().toStdString();
    EXPECT_EQ(view->frame().size(), QSize(36, 64));
}

// A movie that gets its file after it was shown (a drop stores the file once the item exists) shows
// that file's poster.
TEST_F(MovieAndLegendTest, AMovieGivenItsFileLaterShowsItsPoster)
{
    auto *movie = insertItem<Movie>(EntityName::movie);
    MovieView *view = shownView(movie);
    QFile file(QStringLiteral(QW_ITEMS_TEST_DATA "/counter.mp4"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    MovieFile::storeMovieFileName(movie, addResourceFile(movie, QStringLiteral("counter.mp4"), file.readAll()));
    ASSERT_TRUE(eventually([&] { return !view->frame().isNull(); }));
    EXPECT_EQ(view->timeLabel()->text(), QStringLiteral("0:00 / 0:03"));
}

// Printed, a movie shows its poster at once (the page is drawn right after it is built).
TEST_F(MovieAndLegendTest, APrintedMovieShowsItsPoster)
{
    Movie *movie = movieOf(QStringLiteral(QW_ITEMS_TEST_DATA "/counter.mp4"));
    PrintEnvironment printing;
    printing.printing = true;
    auto *printed = new MovieView(movie, nullptr, ViewEnv{document, &window, printing}, &page);
    EXPECT_EQ(printed->frame().size(), QSize(160, 90));
    EXPECT_EQ(printed->player(), nullptr);
    EXPECT_TRUE(printed->transportBar()->isHidden());
}

// A file that is no movie has no poster; played, the view says in the video's place why it cannot play.
TEST_F(MovieAndLegendTest, AnUnplayableFileShowsWhy)
{
    auto *movie = insertItem<Movie>(EntityName::movie);
    MovieFile::storeMovieFileName(movie, addResourceFile(movie, QStringLiteral("broken.mp4"), QByteArray(4096, 'x')));
    MovieView *view = shownView(movie);
    view->togglePlaying();
    ASSERT_TRUE(eventually([&] { return !view->playbackError().isEmpty(); }));
    EXPECT_TRUE(view->playbackError().startsWith(QStringLiteral("The movie cannot be played.")));
    EXPECT_TRUE(view->frame().isNull());
    EXPECT_EQ(view->canvas()->toolTip(), view->playbackError());
}

// A movie shows at its proportions; the help text switches above 70 points; the menu comes with "Open"
// and the player is made only when the movie plays.
TEST_F(MovieAndLegendTest, MovieViewKeepsItsProportions)
{
    auto *movie = insertItem<Movie>(EntityName::movie);
    movie->setLegend(QStringLiteral("Lecture"));
    QWidget page;
    auto *view = new MovieView(movie, &host, ViewEnv{document, &window, {}}, &page);
    view->updateNow();
    EXPECT_EQ(view->heightToWidthRatio(), 0.5625);
    EXPECT_EQ(view->player(), nullptr);
    view->viewState()->setObjectSize(QSizeF(300, 300));
    view->shell().pinchChanged(1.02, *view->heightToWidthRatio());
    EXPECT_DOUBLE_EQ(view->viewState()->objectSize().width(), 306);
    EXPECT_DOUBLE_EQ(view->viewState()->objectSize().height(), 172.125);
    view->viewState()->setObjectSize(QSizeF(70, 40));
    EXPECT_EQ(view->shell().helpText(), QStringLiteral("Lecture"));
    view->viewState()->setObjectSize(QSizeF(71, 40));
    EXPECT_EQ(view->shell().helpText(), QStringLiteral("Pinch to zoom"));
    view->togglePlaying(); // no file: nothing to play, no player
    EXPECT_EQ(view->player(), nullptr);
}

// The legend: "PDF 1:" in bold and the legend at the window's scale (9 points at 1.5 are 13.5); every
// keystroke is stored. Printing hides the handles and the menu but keeps their room.
TEST_F(MovieAndLegendTest, LegendFontAndPrintedForm)
{
    auto *pdf = insertItem<PDFObject>(EntityName::pdfObject);
    pdf->setShowLegend(true);
    window.setScaleFactor(1.5);
    QWidget page;
    auto *screen = new PdfItemView(pdf, &host, ViewEnv{document, &window, {}}, &page);
    screen->updateNow();
    EXPECT_EQ(screen->legend()->numberLabel()->text(), QStringLiteral("PDF 1:"));
    const Font legendFont = ItemLegend::scaledLegendFont(pdf, 1.5);
    EXPECT_DOUBLE_EQ(legendFont.pointSize(), ItemLegend::scaledLegendFont(pdf, 1.0).pointSize() * 1.5);
    EXPECT_TRUE(screen->legend()->numberLabel()->font().bold());
    screen->legend()->field()->setFocus();
    QTest::keyClicks(screen->legend()->field(), QStringLiteral("ab"));
    EXPECT_EQ(pdf->legend(), QStringLiteral("ab"));

    PrintEnvironment printing;
    printing.printing = true;
    auto *printed = new PdfItemView(pdf, nullptr, ViewEnv{document, &window, printing}, &page);
    printed->updateNow();
    EXPECT_TRUE(printed->menuButton()->isHidden());
    EXPECT_EQ(printed->sizeHint(), screen->sizeHint());
}

} // namespace
