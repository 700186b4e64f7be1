#include "PrintTestSupport.h"

#include "model/Note.h"
#include "model/Page.h"
#include "model/settings/ApplicationDefaults.h"
#include "platform/UserDefaults.h"
#include "print/PrintedView.h"
#include "print/PrintedViewFactory.h"
#include "structure/PrintedPageView.h"
#include "window/ColorSchemePalette.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <map>

using namespace qw;
using printtest::PrintTest;

namespace {

// Prints through the page's own printed view.
class PrintedAsShownTest : public PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        factory.registerMaker(DisplayableType::page, [](Displayable &object, const PrintedViewContext &printed) {
            return std::make_unique<PrintedPageView>(static_cast<Page *>(&object), printed);
        });
    }

    void TearDown() override
    {
        QApplication::setPalette(formerPalette_);
        UserDefaults::standard().remove(DefaultsKey::colorScheme);
        PrintTest::TearDown();
    }

    // The application in the light (1) or dark (2) appearance, as the preference makes it.
    void useAppearance(qint64 scheme)
    {
        userDefaults.setValue(DefaultsKey::colorScheme, scheme);
        UserDefaults::standard().setValue(DefaultsKey::colorScheme, scheme);
        QApplication::setPalette(*paletteForColorScheme(scheme));
    }

    // The first page printed, each sheet as an image at 1 pixel per point on white paper.
    std::vector<QImage> printedPageImages(const QString &name)
    {
        document->pageController()->setDisplayedObjectID(firstPage()->id());
        output().generatePDF(*document, place(name), true, 1.0, nullptr, &factory);
        waitUntilIdle();
        std::vector<QImage> images;
        QPdfDocument pdf;
        if (pdf.load(place(name)) != QPdfDocument::Error::None)
            return images;
        for (int page = 0; page < pdf.pageCount(); ++page) {
            QImage sheet(pdf.pagePointSize(page).toSize(), QImage::Format_RGB32);
            sheet.fill(Qt::white);
            QPainter(&sheet).drawImage(0, 0, pdf.render(page, sheet.size()));
            images.push_back(sheet);
        }
        return images;
    }

    void printPage()
    {
        document->pageController()->setDisplayedObjectID(firstPage()->id());
        output().generatePDF(*document, std::nullopt, true, answeredScale.value_or(1.0), nullptr, &factory);
        waitUntilIdle();
    }

    // The page's paragraphs shown open, as the store keeps it.
    void openParagraphs()
    {
        for (Paragraph *paragraph : firstPage()->sortedParagraphs())
            paragraph->setValue(QStringLiteral("isDisplayed"), true);
    }

    PrintedViewFactory factory;

    // The text of the PDF the last run handed to the viewer, as poppler's pdftotext reads it: what search
    // and copying in a PDF viewer give.
    QString popplerText()
    {
        QProcess extract;
        extract.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), openedInViewer.constLast(), QStringLiteral("-")});
        EXPECT_TRUE(extract.waitForFinished(30000));
        return QString::fromUtf8(extract.readAllStandardOutput());
    }

private:
    QPalette formerPalette_ = QApplication::palette();
};

// A printed view that, as an item view does when it first gets its size, proposes a change the first
// time it is painted and takes it only after the event: until then it is not ready, and it says which
// state it paints in.
class LateChangePrintedView : public PrintedView
{
public:
    int layoutForWidth(int width) override
    {
        setFixedSize(width, 200);
        return 200;
    }

    bool isReadyToPrint() const override { return !changePending_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!changed_ && !changePending_) {
            changePending_ = true;
            QTimer::singleShot(0, this, [this] {
                changed_ = true;
                changePending_ = false;
            });
        }
        QPainter painter(this);
        painter.drawText(rect(), Qt::AlignCenter, changed_ ? QStringLiteral("Changed view") : QStringLiteral("Stale view"));
    }

private:
    bool changed_ = false;
    bool changePending_ = false;
};

int darkestGray(const QImage &image)
{
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(line[x]));
    }
    return darkest;
}

// Paper is white whatever the windows look like: a page prints the same in the dark appearance as in the
// light one, dark text on white paper, no light text and no dark fills.
TEST_F(PrintedAsShownTest, TheDarkAppearancePrintsInTheLightScheme)
{
    fillFirstPage(2, 3);
    openParagraphs();
    useAppearance(1);
    const std::vector<QImage> light = printedPageImages(QStringLiteral("Light.pdf"));
    useAppearance(2);
    const std::vector<QImage> dark = printedPageImages(QStringLiteral("Dark.pdf"));

    ASSERT_EQ(light.size(), 1u);
    ASSERT_EQ(dark.size(), light.size());
    EXPECT_LT(darkestGray(dark.front()), 60) << "the page prints no dark text";
    QRect differing;
    for (int y = 0; y < std::min(dark.front().height(), light.front().height()); ++y)
        for (int x = 0; x < std::min(dark.front().width(), light.front().width()); ++x)
            if (dark.front().pixel(x, y) != light.front().pixel(x, y))
                differing |= QRect(x, y, 1, 1);
    EXPECT_TRUE(differing.isNull()) << "the page prints otherwise in the dark appearance from (" << differing.x()
                                    << ", " << differing.y() << "), " << differing.width() << " by " << differing.height();
}

// A paragraph opened with its arrow since the last save prints open, one closed since then prints its
// title alone: the print copy is read from the store, which the window's state reaches first.
TEST_F(PrintedAsShownTest, PrintPageShowsParagraphsOpenedAndClosedSinceTheLastSave)
{
    Page *page = fillFirstPage(2, 3);
    QList<Paragraph *> paragraphs;
    for (const QString &title : {QStringLiteral("Paragraph 1"), QStringLiteral("Paragraph 2")})
        for (Paragraph *paragraph : page->sortedParagraphs())
            if (paragraph->title() == title)
                paragraphs.append(paragraph);
    ASSERT_EQ(paragraphs.size(), 2);
    paragraphs.at(0)->setValue(QStringLiteral("isDisplayed"), false);
    paragraphs.at(1)->setValue(QStringLiteral("isDisplayed"), true);
    ASSERT_TRUE(document->save().ok());

    ContentViewState window;
    window.setDocument(document);
    window.loadViewState();
    setContentViewStateOf(document, &window);
    window.paragraphDisplayStates().insert(paragraphs.at(0)->uuid(), true);
    window.paragraphDisplayStates().insert(paragraphs.at(1)->uuid(), false);
    printPage();
    setContentViewStateOf(document, nullptr);

    ASSERT_EQ(openedInViewer.size(), 1);
    const QString text = popplerText();
    EXPECT_TRUE(text.contains(QStringLiteral("Line 3 of paragraph 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Paragraph 2"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Line 1 of paragraph 2"))) << text.toStdString();
}

// Each line of a page that runs over several sheets is in the PDF's text once: the line a sheet ends
// above is not drawn again, clipped away, at the top of the next one.
TEST_F(PrintedAsShownTest, NoLineIsInThePdfsTextTwiceAcrossASheetBreak)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler's pdftotext is not installed.";
    fillFirstPage(6, 40);
    openParagraphs();
    // Several scales, so that the sheet breaks fall at several places in the lines.
    for (const double scale : {1.0, 1.1, 1.37}) {
        SCOPED_TRACE(scale);
        answeredScale = scale;
        openedInViewer.clear();
        printPage();
        ASSERT_EQ(openedInViewer.size(), 1);

        std::map<QString, int> seen;
        const QRegularExpression line(QStringLiteral("Line (\\d+) of paragraph (\\d+)"));
        for (auto match = line.globalMatch(popplerText()); match.hasNext();)
            ++seen[match.next().captured(0)];
        EXPECT_EQ(seen.size(), 240u);
        for (const auto &[text, count] : seen)
            EXPECT_EQ(count, 1) << text.toStdString();
    }
}

// Words "<letter>00001" to "<letter><count>", one run of them.
QString numberedPrintWords(QChar letter, int count)
{
    QStringList list;
    for (int number = 1; number <= count; ++number)
        list.append(QStringLiteral("%1%2").arg(letter).arg(number, 5, 10, QLatin1Char('0')));
    return list.join(QLatin1Char(' '));
}

// How often each of the words numberedPrintWords() makes with the letters w and n is in `text`.
std::map<QString, int> numberedPrintWordCounts(const QString &text)
{
    std::map<QString, int> seen;
    const QRegularExpression word(QStringLiteral("\\b[wn]\\d{5}\\b"));
    for (auto match = word.globalMatch(text); match.hasNext();)
        ++seen[match.next().captured(0)];
    return seen;
}

// A paragraph of one long run of words, beside a side note of another, runs over several sheets: each word
// is in the PDF's text once. The sheet after a break drew the last line of the one before again, clipped
// away, at its top.
TEST_F(PrintedAsShownTest, NoWordOfALongParagraphOrItsNoteIsInThePdfsTextTwice)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler's pdftotext is not installed.";
    Page *page = fillFirstPage(1, 1);
    Paragraph *paragraph = page->sortedParagraphs().constFirst();
    paragraph->setText(AttributedString(numberedPrintWords(QLatin1Char('w'), 1200)));
    auto *note = document->objectContext()->insert<Note>(EntityName::note);
    note->setParagraph(paragraph);
    note->setText(AttributedString(numberedPrintWords(QLatin1Char('n'), 400)));
    openParagraphs();
    for (const double scale : {1.0, 1.37}) {
        SCOPED_TRACE(scale);
        answeredScale = scale;
        openedInViewer.clear();
        printPage();
        ASSERT_EQ(openedInViewer.size(), 1);

        const std::map<QString, int> seen = numberedPrintWordCounts(popplerText());
        QStringList twice;
        for (const auto &[text, count] : seen)
            if (count != 1)
                twice.append(text);
        EXPECT_EQ(seen.size(), 1600u);
        EXPECT_TRUE(twice.isEmpty()) << twice.join(QLatin1Char(' ')).toStdString();
    }
}

// A side note taller than its paragraph's text prints whole, every word once, across the sheet breaks: the
// room the note takes on the page is as tall as its lines at the width they are drawn at. It was measured
// in a column as wide as the note's share with the separator's room, so the lines the narrower column
// wrapped further down were cut off.
TEST_F(PrintedAsShownTest, EveryWordOfASideNoteLongerThanItsParagraphPrintsOnce)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler's pdftotext is not installed.";
    struct Lengths
    {
        int paragraphWords;
        int noteWords;
    };
    Page *page = fillFirstPage(1, 1);
    Paragraph *paragraph = page->sortedParagraphs().constFirst();
    auto *note = document->objectContext()->insert<Note>(EntityName::note);
    note->setParagraph(paragraph);
    openParagraphs();
    // Notes over sheet breaks beside long and short paragraphs, and one on a single sheet.
    for (const Lengths lengths : {Lengths{1200, 700}, Lengths{30, 700}, Lengths{200, 250}}) {
        SCOPED_TRACE(QStringLiteral("%1 words beside %2").arg(lengths.paragraphWords).arg(lengths.noteWords).toStdString());
        paragraph->setText(AttributedString(numberedPrintWords(QLatin1Char('w'), lengths.paragraphWords)));
        note->setText(AttributedString(numberedPrintWords(QLatin1Char('n'), lengths.noteWords)));
        openedInViewer.clear();
        printPage();
        ASSERT_EQ(openedInViewer.size(), 1);

        std::map<QString, int> seen = numberedPrintWordCounts(popplerText());
        QStringList notOnce;
        for (const auto &[letter, count] : {std::pair{QLatin1Char('w'), lengths.paragraphWords}, std::pair{QLatin1Char('n'), lengths.noteWords}})
            for (const QString &word : numberedPrintWords(letter, count).split(QLatin1Char(' ')))
                if (seen[word] != 1)
                    notOnce.append(QStringLiteral("%1 (%2 times)").arg(word).arg(seen[word]));
        EXPECT_TRUE(notOnce.isEmpty()) << notOnce.size() << " words not printed once: " << notOnce.join(QStringLiteral(", ")).toStdString();
    }
}

// The left ends of the words poppler reads on the first sheet of the PDF the last run handed to the viewer.
std::map<QString, double> wordLeftEnds(const QString &pdf)
{
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(extract.waitForFinished(30000));
    std::map<QString, double> ends;
    const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    for (auto match = word.globalMatch(QString::fromUtf8(extract.readAllStandardOutput())); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        ends.emplace(found.captured(2), found.captured(1).toDouble());
    }
    return ends;
}

// A printed view that draws a line of text at a point, as the outline's rows and the lists' lines do.
class DrawnTextPrintedView : public PrintedView
{
public:
    explicit DrawnTextPrintedView(const QString &text) : text_(text) {}

    int layoutForWidth(int width) override
    {
        setFixedSize(width, 100);
        return 100;
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawText(QPointF(20, 50), text_); }

private:
    QString text_;
};

// A text that begins in Hebrew and that the window draws in its widgets' left-to-right direction (a
// section title in the contents, say) prints in that direction: "Latin" stays right of "42", as on screen.
TEST_F(PrintedAsShownTest, TextsDrawnLeftToRightOnScreenPrintSo)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler's pdftotext is not installed.";
    const QString title = QStringLiteral("\u05db\u05d5\u05ea\u05e8\u05ea \u05e2\u05d1\u05e8\u05d9\u05ea 42 \u05e2\u05dd Latin");
    PrintedViewFactory drawn;
    drawn.registerMaker(DisplayableType::page, [title](Displayable &, const PrintedViewContext &) {
        return std::make_unique<DrawnTextPrintedView>(title);
    });
    document->pageController()->setDisplayedObjectID(firstPage()->id());
    output().generatePDF(*document, std::nullopt, true, 1.0, nullptr, &drawn);
    waitUntilIdle();
    ASSERT_EQ(openedInViewer.size(), 1);

    const std::map<QString, double> words = wordLeftEnds(openedInViewer.constLast());
    ASSERT_TRUE(words.count(QStringLiteral("Latin")) && words.count(QStringLiteral("42")));
    EXPECT_GT(words.at(QStringLiteral("Latin")), words.at(QStringLiteral("42")));
}

// A change a view proposes while the run hands out its last events before painting (an item that takes
// its size and moves the text around it) is waited for: the page prints as it is once the change is made.
TEST_F(PrintedAsShownTest, AChangeProposedJustBeforePrintingIsWaitedFor)
{
    PrintedViewFactory late;
    late.registerMaker(DisplayableType::page, [](Displayable &, const PrintedViewContext &) {
        return std::make_unique<LateChangePrintedView>();
    });
    document->pageController()->setDisplayedObjectID(firstPage()->id());
    output().generatePDF(*document, std::nullopt, true, 1.0, nullptr, &late);
    waitUntilIdle();

    ASSERT_EQ(openedInViewer.size(), 1);
    const QString text = popplerText();
    EXPECT_TRUE(text.contains(QStringLiteral("Changed view"))) << text.toStdString();
}

} // namespace
