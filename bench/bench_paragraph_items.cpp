// A paragraph whose text holds many figures, at 100 and 800 figures, on a shown page (offscreen, 900 x
// 700) with the program's own figure views:
//   BM_OpenParagraphWithFigures/N: the open arrow of the closed paragraph clicked, until the event loop is
//   idle: the paragraph's editor built, its N figure views hosted over the text, the text laid out around
//   them and every view aligned under its placeholder's line;
//   BM_KeyAtEndOfFigures/N: "x" or Backspace (in turn, so the text keeps its length) pressed at the end of
//   the open paragraph's text, through the shortcut pass of the shown, active window, until the event loop
//   is idle, and the edit's write-back into the paragraph.
// Both count `figures` (the views hosted over the text, checked against N) and `figures_per_second`.
// Target: /800 within 10x of /100 for each (the work per figure stays the same: 8x). QW_PROFILER_CONTROL
// (bench/README.md) has a profiler record the timed work alone.

#include "BenchSupport.h"
#include "GeneratedDocument.h"

#include "items/FigureImage.h"
#include "items/TextHolder.h"
#include "media/MediaViews.h"
#include "model/Chapter.h"
#include "model/Figure.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/text/AttributedString.h"
#include "structure/PageView.h"
#include "structure/ParagraphTextRow.h"
#include "structure/ParagraphView.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphTextSync.h"
#include "text/TextScaling.h"
#include "window/ContentViewState.h"
#include "window/DisclosureArrow.h"
#include "window/DisclosureRow.h"
#include "window/WindowContentViewState.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace qw {
namespace {

constexpr QSize pageArea{900, 700};
constexpr QSize figureSize{160, 120};

QByteArray figurePng()
{
    QImage picture(figureSize, QImage::Format_RGB32);
    picture.fill(QColor(90, 160, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// The placeholder of an item in a stored text: the object replacement character carrying its id.
AttributedString itemPlaceholder(const QUuid &itemId)
{
    TextAttributes attributes;
    attributes.set(QLatin1String(PlaceholderKey::paragraphItem), itemId.toString(QUuid::WithoutBraces));
    return AttributedString(QString(QChar(QChar::ObjectReplacementCharacter)), attributes);
}

// Counts the events the application delivers, to tell when its event loop has nothing left to do.
class DeliveredEvents : public QObject
{
public:
    DeliveredEvents() { qApp->installEventFilter(this); }
    ~DeliveredEvents() override { qApp->removeEventFilter(this); }
    DeliveredEvents(const DeliveredEvents &) = delete;
    DeliveredEvents &operator=(const DeliveredEvents &) = delete;

    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        ++count;
        return false;
    }
};

// Runs the event loop until a turn of it delivers nothing: what a key or a click set off (layouts, the
// hosts' alignment one event later, the requests raised by it) has all run.
void runUntilIdle()
{
    DeliveredEvents delivered;
    for (int turn = 0; turn < 1000; ++turn) {
        delivered.count = 0;
        drainEvents();
        if (delivered.count == 0)
            return;
    }
}

// A document of one page holding one paragraph whose text is a sentence followed by the placeholders of
// `figures` figures, a space after each (as figures inserted one after the other stand), opened once per
// size, with its window state.
class FiguresParagraphDocument
{
public:
    static FiguresParagraphDocument &shared(int figures)
    {
        static std::map<int, std::unique_ptr<FiguresParagraphDocument>> documents;
        std::unique_ptr<FiguresParagraphDocument> &document = documents[figures];
        if (!document) {
            document.reset(new FiguresParagraphDocument(figures));
            bench::releaseAtEnd([figures] { documents.erase(figures); });
        }
        return *document;
    }

    ~FiguresParagraphDocument() { closeBenchmarkDocument(std::move(document_)); }
    FiguresParagraphDocument(const FiguresParagraphDocument &) = delete;
    FiguresParagraphDocument &operator=(const FiguresParagraphDocument &) = delete;

    ViewEnv env() { return ViewEnv{document_.get(), &window_, {}}; }
    Page *page() const { return page_; }
    Paragraph *paragraph() const { return paragraph_; }
    void setParagraphOpen(bool open) { window_.paragraphDisplayStates().insert(paragraph_->uuid(), open); }

private:
    explicit FiguresParagraphDocument(int figures)
    {
        GeneratedDocumentShape shape;
        shape.pagesPerChapter = 1;
        shape.paragraphsPerPage = 1;
        shape.figureEvery = 0;
        shape.tableEvery = 0;
        const QString package = inBenchmarkFolder(QStringLiteral("ParagraphOfFigures%1.qwr").arg(figures));
        writeGeneratedPackage(package, shape);
        document_ = openBenchmarkDocument(package);
        drainEvents();
        page_ = document_->sortedSections().value(0)->sortedChapters().value(0)->sortedPages().value(0);
        paragraph_ = page_->sortedParagraphs().value(0);
        fillWithFigures(figures);
        window_.setDocument(document_.get());
        window_.setContentSize(QSizeF(pageArea));
        document_->setContentWidth(pageArea.width());
        setContentViewStateOf(document_.get(), &window_);
        drainEvents();
        placeFiguresOnce();
    }

    // The first opening of the paragraph gives each figure its frame below its line, which later openings
    // find stored: every measured opening does the same work.
    void placeFiguresOnce()
    {
        setParagraphOpen(true);
        PageView view(page_, env());
        view.resize(pageArea);
        view.show();
        runUntilIdle();
        view.willDisappear();
    }

    void fillWithFigures(int figures)
    {
        const TextAttributes wordAttributes = paragraph_->text().value_or(AttributedString()).attributesAt(0);
        const QByteArray png = figurePng();
        std::mt19937 random(3);
        AttributedString text(generatedWords(random, 200) + QLatin1Char(' '), wordAttributes);
        for (int index = 0; index < figures; ++index) {
            Figure *figure = TextHolder(paragraph_).attachFigure(nullptr, text.length());
            if (Status stored = FigureImage::storeImageData(figure, png, QStringLiteral("figure")); !stored)
                qFatal("%s", qPrintable(stored.error().localizedDescription));
            text.append(itemPlaceholder(figure->id()));
            text.append(AttributedString(QStringLiteral(" "), wordAttributes));
        }
        text.append(AttributedString(QStringLiteral("The end."), wordAttributes));
        paragraph_->setText(text);
    }

    std::unique_ptr<QuirewrightDocument> document_;
    ContentViewState window_;
    Page *page_ = nullptr;
    Paragraph *paragraph_ = nullptr;
};

// The page view of the document's page, shown at the page area's size.
std::unique_ptr<PageView> shownPage(FiguresParagraphDocument &fixture)
{
    auto view = std::make_unique<PageView>(fixture.page(), fixture.env());
    view->resize(pageArea);
    view->show();
    runUntilIdle();
    return view;
}

// The figures hosted over the paragraph's text; none while it has no editor.
qsizetype hostedFigures(const ParagraphView &view)
{
    const ParagraphTextRow *row = view.textRow();
    return row ? qsizetype(row->controller()->itemHosting().hosts(ParagraphItemKind::figure).size()) : 0;
}

void reportFigures(benchmark::State &state, qsizetype figures)
{
    state.counters["figures"] = double(figures);
    state.counters["figures_per_second"] =
        benchmark::Counter(double(figures) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_OpenParagraphWithFigures(benchmark::State &state)
{
    const int figures = int(state.range(0));
    FiguresParagraphDocument &fixture = FiguresParagraphDocument::shared(figures);
    qsizetype hosted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.setParagraphOpen(false);
        std::unique_ptr<PageView> page = shownPage(fixture);
        ParagraphView *paragraph = page->paragraphViews().value(0);
        if (!paragraph || paragraph->isOpen()) {
            state.SkipWithError("The page shows no closed paragraph.");
            break;
        }
        state.ResumeTiming();
        commandProfiler("enable\n");
        QTest::mouseClick(paragraph->row()->arrow(), Qt::LeftButton);
        runUntilIdle();
        commandProfiler("disable\n");
        state.PauseTiming();
        hosted = hostedFigures(*paragraph);
        page->willDisappear();
        page.reset();
        runUntilIdle();
        state.ResumeTiming();
        if (hosted != figures) {
            state.SkipWithError("The opened paragraph does not host every figure.");
            break;
        }
    }
    reportFigures(state, hosted);
}
BENCHMARK(BM_OpenParagraphWithFigures)->Arg(bench::benchSize(100, 10))->Arg(bench::benchSize(800, 20))->Unit(benchmark::kMillisecond);

void BM_KeyAtEndOfFigures(benchmark::State &state)
{
    const int figures = int(state.range(0));
    FiguresParagraphDocument &fixture = FiguresParagraphDocument::shared(figures);
    fixture.setParagraphOpen(true);
    std::unique_ptr<PageView> page = shownPage(fixture);
    ParagraphView *paragraph = page->paragraphViews().value(0);
    ParagraphTextEdit *edit = paragraph && paragraph->textRow() ? paragraph->textRow()->textEdit() : nullptr;
    if (!edit || hostedFigures(*paragraph) != figures) {
        state.SkipWithError("The open paragraph does not host every figure.");
        return;
    }
    page->activateWindow();
    QApplication::setActiveWindow(page.get());
    edit->setFocus();
    QTextCursor end = edit->textCursor();
    end.movePosition(QTextCursor::End);
    edit->setTextCursor(end);
    runUntilIdle();
    qint64 keys = 0;
    for (auto _ : state) {
        const int charactersBefore = edit->document()->characterCount();
        commandProfiler("enable\n");
        QTest::keyClick(edit, keys % 2 == 0 ? Qt::Key_X : Qt::Key_Backspace);
        runUntilIdle();
        edit->controller()->sync().writeBackThrottle().flush();
        runUntilIdle();
        commandProfiler("disable\n");
        if (edit->document()->characterCount() == charactersBefore) {
            state.SkipWithError("The pressed key changed nothing.");
            break;
        }
        ++keys;
    }
    reportFigures(state, hostedFigures(*paragraph));
    page->willDisappear();
}
BENCHMARK(BM_KeyAtEndOfFigures)->Arg(bench::benchSize(100, 10))->Arg(bench::benchSize(800, 20))->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qw

int main(int argc, char **argv)
{
    qw::registerMediaViews();
    return qw::benchmarkMain(argc, argv, [](const QStringList &) { return std::optional<int>(); });
}
