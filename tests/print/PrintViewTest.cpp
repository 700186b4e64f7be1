#include "app/DatePublisher.h"
#include "model/OwningDocument.h"
#include "model/PageController.h"
#include "print/PdfPageWriter.h"
#include "print/PrintContentView.h"
#include "print/PrintHostingView.h"
#include "print/PrintSettleWatcher.h"
#include "print/PrintView.h"
#include "print/PrintedView.h"
#include "print/PrintedViewFactory.h"
#include "platform/MainQueue.h"
#include "platform/text/EmptyDisplayable.h"
#include "support/ChangeRecorder.h"
#include "support/FileSizeLimit.h"
#include "support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>

#include <gtest/gtest.h>

#include <cstring>

using namespace qw;

namespace {

// A printed view of numbered rows of a fixed height, painting only the rows its paint event reaches, so
// a row's text lands on every PDF page that shows part of it. Rows `item.first` to `item.second` are one
// item ("Item row N"), the others lines of text ("Row N ends"), which it reports when `reportsLines`.
class RowsPrintedView : public PrintedView
{
public:
    RowsPrintedView(int rows, int rowHeight, bool reportsLines, std::optional<std::pair<int, int>> item = std::nullopt)
        : rows_(rows), rowHeight_(rowHeight), reportsLines_(reportsLines), item_(item)
    {
    }

    int layoutForWidth(int width) override
    {
        setFixedSize(width, rows_ * rowHeight_);
        return rows_ * rowHeight_;
    }

    QRectF lineRectAt(double y) const override
    {
        const int row = int(y) / rowHeight_;
        if (!reportsLines_ || row < 0 || row >= rows_ || isItemRow(row))
            return {};
        return QRectF(0, row * rowHeight_, width(), rowHeight_);
    }

    QList<QRectF> itemFrames() const override
    {
        if (!item_)
            return {};
        return {QRectF(0, item_->first * rowHeight_, width(), (item_->second - item_->first + 1) * rowHeight_)};
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        QFont font = painter.font();
        font.setPixelSize(rowHeight_ / 2);
        painter.setFont(font);
        for (int row = 0; row < rows_; ++row) {
            const QRect rect(0, row * rowHeight_, width(), rowHeight_);
            const QString text = isItemRow(row) ? QStringLiteral("Item row %1").arg(row + 1) : QStringLiteral("Row %1 ends").arg(row + 1);
            if (rect.intersects(event->rect()))
                painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }

private:
    bool isItemRow(int row) const { return item_ && row >= item_->first && row <= item_->second; }

    int rows_;
    int rowHeight_;
    bool reportsLines_;
    std::optional<std::pair<int, int>> item_;
};

// Lays out one printed view the way a print run does: a content view resolving the table of contents
// (an empty stand-in) through a page controller, a factory that makes `make()` for it, a hosting view
// and a print view that is shown off screen.
class PrintedStack
{
public:
    PrintedStack(std::function<std::unique_ptr<PrintedView>()> make, int width)
    {
        pageController_.setDynamicPage(DynamicPageType::tableOfContent, &stand_);
        factory_.registerMaker(DisplayableType::tableOfContentObject,
                               [make](Displayable &, const PrintedViewContext &) { return make(); });
        const DisplayableID id(QUuid::createUuid(), DisplayableType::tableOfContentObject);
        auto content = std::make_unique<PrintContentView>(nullptr, PrintEnvironment{}, &pageController_, id, 1.0,
                                                          width, false, factory_);
        PrintContentView *contentView = content.get();
        auto *host = new PrintHostingView(std::move(content), id);
        host->setContentSize(QSizeF(width, 10000));
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.addHostingViews({host});
        view.show();
        contentView->evaluate();
    }

    PrintView view;

private:
    EmptyDisplayable stand_;
    PageController pageController_;
    PrintedViewFactory factory_;
};

QStringList pdfPageTexts(const QString &path)
{
    QPdfDocument pdf;
    EXPECT_EQ(pdf.load(path), QPdfDocument::Error::None);
    QStringList texts;
    for (int page = 0; page < pdf.pageCount(); ++page)
        texts.append(pdf.getAllText(page).text());
    return texts;
}

TEST(PdfPageWriter, EveryObjectStartsANewPageAndNothingIsWrittenWithoutOne)
{
    TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("out.pdf"));
    PrintPageSetup setup;
    const int pageHeight = setup.printablePageHeight();
    {
        PdfPageWriter writer(path, setup, QStringLiteral("Nothing"));
        EXPECT_TRUE(writer.finish().ok());
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    PdfPageWriter writer(path, setup, QStringLiteral("Two objects"));
    // One object shorter than a page, then one a little over two pages long.
    PrintedStack shortStack([] { return std::make_unique<RowsPrintedView>(3, 40, true); }, setup.printableContentWidth());
    PrintedStack longStack([pageHeight] { return std::make_unique<RowsPrintedView>((2 * pageHeight + 100) / 40, 40, true); },
                           setup.printableContentWidth());
    EXPECT_EQ(shortStack.view.height(), 120);
    ASSERT_TRUE(writer.printObject(shortStack.view).ok());
    ASSERT_TRUE(writer.printObject(longStack.view).ok());
    EXPECT_FALSE(QFileInfo::exists(path)) << "The file is in place only once it is finished.";
    ASSERT_TRUE(writer.finish().ok());

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 4);
    const QStringList texts = pdfPageTexts(path);
    EXPECT_TRUE(texts.at(0).contains(QStringLiteral("Row 3 ends")));
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("Row 1 ends")));
}

TEST(PdfPageWriter, ANewFileNeverReplacesOneThatIsThere)
{
    TemporaryFolder folder;
    PrintPageSetup setup;
    PrintedStack stack([] { return std::make_unique<RowsPrintedView>(2, 40, true); }, setup.printableContentWidth());
    const QString taken = folder.filePath(QStringLiteral("taken.pdf"));
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's");
    }
    PdfPageWriter onTaken(taken, setup, QStringLiteral("Taken"), PdfPageWriter::Placement::NewFile);
    const Status refused = onTaken.printObject(stack.view);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, 76);
    EXPECT_TRUE(refused.error().localizedDescription.contains(QStringLiteral("could not be written")));
    onTaken.cancel();
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("someone else's"));

    // A claimed name that ends up with nothing in it is given up again.
    const QString fresh = folder.filePath(QStringLiteral("fresh.pdf"));
    {
        PdfPageWriter stopped(fresh, setup, QStringLiteral("Fresh"), PdfPageWriter::Placement::NewFile);
        ASSERT_TRUE(stopped.printObject(stack.view).ok());
        EXPECT_TRUE(QFileInfo::exists(fresh));
        stopped.cancel();
    }
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("taken.pdf")});
}

// A disk with room for all but the end of the PDF: the end that Qt still buffers is refused when the
// file is committed, and finishing says why instead of leaving a cut PDF in place.
TEST(PdfPageWriter, APdfTheDiskCutsShortFailsWithItsReasonAndLeavesNoFile)
{
    TemporaryFolder folder;
    PrintPageSetup setup;
    PrintedStack stack([] { return std::make_unique<RowsPrintedView>(3, 40, true); }, setup.printableContentWidth());
    const QString whole = folder.filePath(QStringLiteral("whole.pdf"));
    {
        PdfPageWriter writer(whole, setup, QStringLiteral("Rows"));
        ASSERT_TRUE(writer.printObject(stack.view).ok());
        ASSERT_TRUE(writer.finish().ok());
    }
    const QString cut = folder.filePath(QStringLiteral("cut.pdf"));
    Status finished;
    {
        const FileSizeLimit limit(rlim_t(QFileInfo(whole).size() - 1));
        PdfPageWriter writer(cut, setup, QStringLiteral("Rows"));
        ASSERT_TRUE(writer.printObject(stack.view).ok());
        finished = writer.finish();
    }
    ASSERT_FALSE(finished.ok()) << "A cut PDF was taken for a whole one.";
    EXPECT_TRUE(finished.error().localizedDescription.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << finished.error().localizedDescription.toStdString();
    EXPECT_FALSE(QFileInfo::exists(cut));
}

TEST(PdfPageWriter, PagesEndBetweenLinesWhenTheViewKnowsThem)
{
    TemporaryFolder folder;
    PrintPageSetup setup;
    const int rowHeight = 70;
    const int rows = 3 * setup.printablePageHeight() / rowHeight;
    for (const bool reportsLineBreaks : {true, false}) {
        const QString path = folder.filePath(reportsLineBreaks ? QStringLiteral("whole.pdf") : QStringLiteral("cut.pdf"));
        PdfPageWriter writer(path, setup, QStringLiteral("Rows"));
        PrintedStack stack([&] { return std::make_unique<RowsPrintedView>(rows, rowHeight, reportsLineBreaks); },
                           setup.printableContentWidth());
        ASSERT_TRUE(writer.printObject(stack.view).ok());
        ASSERT_TRUE(writer.finish().ok());

        // A row cut by a page break is drawn on both pages.
        int rowsOnTwoPages = 0;
        const QStringList texts = pdfPageTexts(path);
        for (int row = 1; row <= rows; ++row) {
            int pages = 0;
            for (const QString &text : texts)
                pages += text.contains(QStringLiteral("Row %1 ends").arg(row)) ? 1 : 0;
            EXPECT_GE(pages, 1) << "row " << row;
            rowsOnTwoPages += pages > 1 ? 1 : 0;
        }
        if (reportsLineBreaks)
            EXPECT_EQ(rowsOnTwoPages, 0);
        else
            EXPECT_GT(rowsOnTwoPages, 0) << "The page height is no multiple of the row height, so rows are cut.";
    }
}

// The index of the first PDF page whose text holds `text`; -1 when none does.
int firstPageHolding(const QStringList &pageTexts, const QString &text)
{
    for (int page = 0; page < pageTexts.size(); ++page) {
        if (pageTexts.at(page).contains(text))
            return page;
    }
    return -1;
}

TEST(PdfPageWriter, AnItemAcrossThePageEndMovesToTheNextPageWhileThePageStaysFilledEnough)
{
    TemporaryFolder folder;
    PrintPageSetup setup;
    const int rowHeight = 20;
    const int rowsPerPage = setup.printablePageHeight() / rowHeight;
    struct Case
    {
        const char *name;
        int firstItemRow;
        bool itemMovesWhole;
    };
    // An item that crosses the first page's end, starting low on the page (the page stays filled beyond
    // the limit when it ends above the item) or high on it (it would not: the item is cut).
    const Case cases[] = {
        {"starting low", int(rowsPerPage * 0.9), true},
        {"starting high", int(rowsPerPage * 0.5), false},
    };
    for (const Case &testCase : cases) {
        const std::pair<int, int> item{testCase.firstItemRow, rowsPerPage + 2};
        const QString path = folder.filePath(QString::fromLatin1(testCase.name) + QStringLiteral(".pdf"));
        PdfPageWriter writer(path, setup, QStringLiteral("Item"));
        PrintedStack stack([&] { return std::make_unique<RowsPrintedView>(2 * rowsPerPage, rowHeight, true, item); },
                           setup.printableContentWidth());
        ASSERT_TRUE(writer.printObject(stack.view).ok());
        ASSERT_TRUE(writer.finish().ok());

        const QStringList texts = pdfPageTexts(path);
        const int firstRowPage = firstPageHolding(texts, QStringLiteral("Item row %1").arg(item.first + 1));
        const int lastRowPage = firstPageHolding(texts, QStringLiteral("Item row %1").arg(item.second + 1));
        EXPECT_EQ(lastRowPage, 1) << testCase.name;
        EXPECT_EQ(firstRowPage, testCase.itemMovesWhole ? 1 : 0) << testCase.name;
        // The lines above the item stay on the first page.
        EXPECT_EQ(firstPageHolding(texts, QStringLiteral("Row %1 ends").arg(item.first)), 0) << testCase.name;
    }
}

TEST(PdfPageWriter, TextKeepsItsScreenSize)
{
    TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("size.pdf"));
    PrintPageSetup setup;
    PdfPageWriter writer(path, setup, QStringLiteral("Size"));
    // Rows of 96 logical pixels hold text of 48 pixels: half an inch, 36 points.
    PrintedStack stack([] { return std::make_unique<RowsPrintedView>(1, 96, false); }, setup.printableContentWidth());
    ASSERT_TRUE(writer.printObject(stack.view).ok());
    ASSERT_TRUE(writer.finish().ok());
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    const QPdfSelection selection = pdf.getAllText(0);
    ASSERT_TRUE(selection.text().contains(QStringLiteral("Row 1 ends")));
    // The glyphs' box is about the font's size: 36 points, not a tenth of it nor ten times it.
    EXPECT_GT(selection.boundingRectangle().height(), 20);
    EXPECT_LT(selection.boundingRectangle().height(), 50);
}

TEST(PrintView, StacksItsHostingViewsAndFollowsReportedHeights)
{
    PrintView view;
    std::vector<PrintHostingView *> hosts;
    const std::vector<std::pair<QSizeF, DisplayableID>> sizes{
        {QSizeF(300, 500), DisplayableID(QUuid::createUuid(), DisplayableType::page)},
        {QSizeF(200, 400), DisplayableID(QUuid::createUuid(), DisplayableType::chapter)}};
    QList<PrintHostingView *> list;
    for (const auto &[size, id] : sizes) {
        auto content = std::make_unique<PrintContentView>(nullptr, PrintEnvironment{}, nullptr, id, 1.0, size.width(),
                                                          false, PrintedViewFactory::shared());
        auto *host = new PrintHostingView(std::move(content), id);
        host->setContentSize(size);
        list.append(host);
    }
    view.addHostingViews(list);
    EXPECT_EQ(view.widthConstraint(), 300.0);
    EXPECT_EQ(view.heightConstraint(), 900.0);
    EXPECT_EQ(list[0]->geometry(), QRect(0, 0, 300, 500));
    EXPECT_EQ(list[1]->geometry(), QRect(0, 500, 200, 400));

    view.setHostingViewHeight(450, sizes[0].second);
    EXPECT_EQ(view.heightConstraint(), 850.0);
    EXPECT_EQ(list[1]->y(), 450);
    // Changes of 1.0 or less are ignored; a matching UUID of another kind is another object.
    view.setHostingViewHeight(450.8, sizes[0].second);
    EXPECT_EQ(view.heightConstraint(), 850.0);
    view.setHostingViewHeight(100, DisplayableID(sizes[0].second.id(), DisplayableType::section));
    EXPECT_EQ(view.heightConstraint(), 850.0);
    view.setHostingViewHeight(452, sizes[0].second);
    EXPECT_EQ(view.heightConstraint(), 852.0);

    PrintView empty;
    empty.addHostingViews({});
    EXPECT_EQ(empty.widthConstraint(), 10.0);
    EXPECT_EQ(empty.heightConstraint(), 0.0);
}

TEST(PrintContentView, ThePrintStateIsAGeometryOfItsOwn)
{
    OwningDocument document;
    PageController pageController;
    auto publisher = std::make_shared<DatePublisher>();
    int designDates = 0;
    QObject::connect(publisher.get(), &DatePublisher::published, [&designDates] { ++designDates; });
    PrintEnvironment environment;
    environment.printing = true;
    environment.designPublisher = publisher;
    PrintContentView view(&document, environment, &pageController,
                          DisplayableID(QUuid::createUuid(), DisplayableType::listOfSearchResults), 1.25, 520, true,
                          PrintedViewFactory::shared());
    QSignalSpy resized(&view.contentViewState(), &WindowGeometry::contentSizeChanged);
    QSignalSpy rescaled(&view.contentViewState(), &WindowGeometry::scaleFactorChanged);
    view.evaluate();
    EXPECT_EQ(view.contentViewState().contentSize(), QSizeF(520, 600));
    EXPECT_EQ(view.contentViewState().scaleFactor(), 1.25);
    ASSERT_EQ(resized.count(), 1);
    ASSERT_EQ(rescaled.count(), 1);
    // The search results have no printed form; the signal is still sent.
    EXPECT_EQ(view.printedView(), nullptr);
    EXPECT_GE(designDates, 1);

    // An evaluation that finds the state current changes nothing.
    const int datesBefore = designDates;
    view.evaluate();
    EXPECT_EQ(resized.count(), 1);
    EXPECT_EQ(rescaled.count(), 1);
    EXPECT_GT(designDates, datesBefore);
}

// Turns the event loop until the watcher settles; one that never does fails its test after two minutes
// instead of holding the run.
void waitForSettling(const PrintSettleWatcher &watcher, const std::function<void()> &meanwhile = {})
{
    QElapsedTimer timer;
    timer.start();
    while (!watcher.hasSettled() && timer.elapsed() < 120000) {
        if (meanwhile)
            meanwhile();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

TEST(PrintContentView, LaysItsPrintedViewOutOncePerWidthAndFollowsItsLaterHeights)
{
    // Counts its layouts; its state's own change brings a second evaluation at the same width.
    class CountingView : public RowsPrintedView
    {
    public:
        CountingView(int *layouts) : RowsPrintedView(3, 40, false), layouts_(layouts) {}
        int layoutForWidth(int width) override
        {
            ++*layouts_;
            return RowsPrintedView::layoutForWidth(width);
        }
        void grow() { emit heightChanged(500); }

    private:
        int *layouts_;
    };
    int layouts = 0;
    CountingView *made = nullptr;
    PrintedStack stack([&] {
        auto view = std::make_unique<CountingView>(&layouts);
        made = view.get();
        return view;
    }, 400);
    QCoreApplication::processEvents();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(stack.view.height(), 120);

    made->grow();
    EXPECT_EQ(stack.view.height(), 500);
    EXPECT_EQ(layouts, 1);
}

TEST(PrintSettleWatcher, SettlesWhenQuietAndReadyOrAtTheDeadline)
{
    using std::chrono::hours;
    using std::chrono::milliseconds;
    DatePublisher publisher;
    // Where the deadline must not end the wait it lies an hour away, and where it must, it comes long
    // before the quiet period can pass: however slowly a busy machine runs this test, only the rule
    // under test decides.
    const PrintTimings noDeadline{milliseconds(100), milliseconds(10), hours(1)};
    const PrintTimings deadlineFirst{hours(1), milliseconds(10), milliseconds(100)};

    PrintSettleWatcher quiet(&publisher, [] { return true; }, noDeadline);
    quiet.start();
    waitForSettling(quiet);
    EXPECT_TRUE(quiet.hasSettled());
    EXPECT_FALSE(quiet.timedOut());

    // A view that keeps changing is printed as it is at the deadline.
    PrintSettleWatcher busy(&publisher, [] { return true; }, deadlineFirst);
    busy.start();
    waitForSettling(busy, [&publisher] { publisher.send(QDateTime::currentDateTime()); });
    EXPECT_TRUE(busy.hasSettled());
    EXPECT_TRUE(busy.timedOut());

    // One that is not ready is waited for; it settles once it is.
    bool ready = false;
    PrintSettleWatcher waiting(&publisher, [&ready] { return ready; }, noDeadline);
    waiting.start();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(waiting.hasSettled());
    ready = true;
    waitForSettling(waiting);
    EXPECT_TRUE(waiting.hasSettled());
    EXPECT_FALSE(waiting.timedOut());
}

// A printed text hands its measured size to its row through the main queue, and a change there queues
// more work: the layout has not settled while any of it waits, however soon the quiet period passes.
TEST(PrintSettleWatcher, WaitsForTheWorkQueuedInTheMainQueue)
{
    DatePublisher publisher;
    const PrintTimings noPause{std::chrono::milliseconds(0), std::chrono::milliseconds(10), std::chrono::hours(1)};
    PrintSettleWatcher watcher(&publisher, [] { return true; }, noPause);
    constexpr int links = 5;
    int linksRun = 0;
    std::function<void()> link = [&] {
        if (++linksRun < links)
            postToMain(nullptr, link);
    };
    std::optional<int> linksRunWhenSettled;
    QObject::connect(&watcher, &PrintSettleWatcher::settled, [&] { linksRunWhenSettled = linksRun; });
    watcher.start();
    postToMain(nullptr, link);
    waitForSettling(watcher);
    EXPECT_EQ(linksRunWhenSettled, links);
    EXPECT_FALSE(watcher.timedOut());
}

} // namespace
