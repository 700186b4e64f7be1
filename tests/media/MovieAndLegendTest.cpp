#include "MediaTestSupport.h"

#include "media/ItemLegend.h"
#include "media/MovieTransport.h"
#include "media/MovieView.h"
#include "media/PdfItemView.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "platform/text/Font.h"

#include <QLabel>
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
};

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
