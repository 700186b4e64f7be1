// Document > Delete Paragraphs and Edit > Undo of it on a page whose first paragraph holds N figures, each
// with its own picture file in the package's Resources, in the document window of the application (its
// menus, commands and views as the program makes them), the document saved and opened again as a user's:
//   BM_DeleteParagraphOfFigures/N: the menu command with the paragraph's title in focus, until the window
//   has run the work the step posted;
//   BM_UndoDeleteParagraphOfFigures/N: the menu's Undo of that deletion, likewise.
// The deletion moves every figure's file from Resources to DeletedResources, the undo moves them back,
// each within its step. Every round checks both and counts them: `figures` (the paragraph's figures the
// step deleted or brought back) and `files_moved` (the files that left Resources for DeletedResources, or
// came back), each N a round, else the benchmark ends with an error. The paragraph is closed, as it is
// when a user has only its title line in view, so the page shows none of its figures.
//
// The step the round does not time (the undo that restores the paragraph, the deletion to undo), the focus
// on the title and a write of the working copy's store run outside the timing, so the working copy's own
// timed write never falls into a timed step. Each move flushes its folder to the disk, so the real time
// follows the disk and the machine's load; the CPU time, the main thread's, is the program's own work.
// Watched for change, and compared across builds by the CPU time (README.md).
// QW_PROFILER_CONTROL (README.md) has a profiler record the timed steps alone.

#include "BenchSupport.h"
#include "GeneratedDocument.h"

#include "app/DocumentPackage.h"
#include "app/DocumentWindow.h"
#include "app/FocusedValueRegistry.h"
#include "app/QuirewrightApp.h"
#include "app/QuirewrightDocument.h"
#include "commands/CommandIds.h"
#include "commands/MenuCommands.h"
#include "items/FigureImage.h"
#include "items/TextHolder.h"
#include "lists/DynamicPages.h"
#include "lists/views/AnchorListViews.h"
#include "lists/views/ListViews.h"
#include "media/MediaViews.h"
#include "model/Chapter.h"
#include "model/Figure.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/RecordingErrorPresenter.h"
#include "platform/UserDefaults.h"
#include "structure/PageViewRegistration.h"
#include "structure/ParagraphTitleField.h"
#include "structure/StructureOutlineViews.h"
#include "tables/TableViews.h"
#include "toc/views/TOCViews.h"
#include "window/ContentView.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

using namespace qw;

namespace {

const char *const kWriteFixtureOption = "--write-figures-document";

Page *firstPageOf(const QuirewrightDocument &document)
{
    const QList<Section *> sections = document.sortedSections();
    return sections.isEmpty() ? nullptr : sections.constFirst()->firstChapter()->firstPage();
}

// A small picture of its own colour for each figure.
QByteArray figurePng(int index)
{
    QImage image(QSize(32, 24), QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 37 % 360, 160, 90 + index % 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The child process's part: a package whose one page holds three paragraphs, the first with `figures`
// figures, each written into Resources as a file of its own, saved and closed.
int writeFiguresPackage(const QString &package, int figures)
{
    if (Status created = createDocumentPackage(package); !created)
        qFatal("%s", qPrintable(created.error().localizedDescription));
    std::unique_ptr<QuirewrightDocument> document = openBenchmarkDocument(package);
    drainEvents(); // the new document's own first save
    GeneratedDocumentShape shape;
    shape.pagesPerChapter = 1;
    shape.paragraphsPerPage = 3;
    shape.figureEvery = 0;
    shape.tableEvery = 0;
    fillGeneratedDocument(*document, shape);
    Paragraph *paragraph = firstPageOf(*document)->sortedParagraphs().value(0);
    const TextHolder holder(paragraph);
    for (int index = 0; index < figures; ++index) {
        Figure *figure = holder.attachFigure(nullptr, paragraph->text()->length());
        const QString name = QStringLiteral("figure-%1").arg(index);
        if (Status stored = FigureImage::storeImageData(figure, figurePng(index), name); !stored)
            qFatal("%s", qPrintable(stored.error().localizedDescription));
    }
    closeBenchmarkDocument(std::move(document));
    return 0;
}

// The package with `figures` figures, written on first use in a child process, so the writing leaves no
// trace in this process's heap.
QString figuresPackage(int figures)
{
    const QString package = inBenchmarkFolder(QStringLiteral("Figures-%1.qwr").arg(figures));
    const int exitCode = QProcess::execute(QCoreApplication::applicationFilePath(),
                                           {QString::fromLatin1(kWriteFixtureOption), package, QString::number(figures)});
    if (exitCode != 0)
        qFatal("The benchmark document could not be written.");
    return package;
}

enum class Step { deletion, undo };

// What one step did: the paragraph's figures it deleted or brought back, and the files it moved from
// Resources to DeletedResources or back (none when the two folders do not agree).
struct StepOutcome
{
    qsizetype figures = 0;
    qsizetype filesMoved = 0;
};

// The application with its menu commands, as the program makes it, over the benchmark's folders, and the
// document of `figures` figures open in its document window at its page.
class FiguresWindow
{
public:
    explicit FiguresWindow(int figures)
    {
        commands_.install();
        app_.launch({});
        drainEvents();
        document_ = app_.delegate().openDocument(figuresPackage(figures));
        if (!document_)
            qFatal("The benchmark document did not open.");
        drainEvents();
        Page *page = firstPageOf(*document_);
        paragraph_ = page ? page->sortedParagraphs().value(0) : nullptr;
        if (!paragraph_)
            qFatal("The benchmark document has no paragraph.");
        figures_ = TextHolder(paragraph_).items(ParagraphItemKind::figure);
        window_ = app_.windowForDocument(document_);
        if (!window_)
            qFatal("The benchmark document has no document window.");
        window_->resize(1200, 800);
        document_->pageController()->navigate(page->id());
        settle();
    }

    ~FiguresWindow()
    {
        if (document_)
            app_.delegate().closeDocument(document_);
        settle();
    }

    FiguresWindow(const FiguresWindow &) = delete;
    FiguresWindow &operator=(const FiguresWindow &) = delete;

    qsizetype figureCount() const { return figures_.size(); }

    // Readies the window for a step: writes the changes so far into the working copy's store (which also
    // stops its timer), gives the paragraph's title line the keyboard focus for a deletion, as a click on
    // it does, and notes what the resource folders hold. False when the title line could not take the focus.
    bool prepare(Step step)
    {
        if (Status flushed = document_->persistentDocument()->flushToWorkingCopy(); !flushed)
            qFatal("%s", qPrintable(flushed.error().localizedDescription));
        if (step == Step::deletion && !focusTitle())
            return false;
        resourcesBefore_ = filesIn(kResourcesFolderName);
        asideBefore_ = filesIn(kDeletedResourcesFolderName);
        return true;
    }

    // The step's menu item, as a user chooses it (it runs only when enabled), until the window has run the
    // work the step posted.
    bool choose(Step step)
    {
        const bool ran = commands_.registry().trigger(step == Step::deletion ? commandIds::deleteParagraphs : commandIds::undo);
        settle();
        return ran;
    }

    // What the step just run did to the paragraph's figures and their files; nothing when the paragraph
    // itself was not deleted (brought back).
    StepOutcome outcome(Step step) const
    {
        const bool deletes = step == Step::deletion;
        if (paragraph_->isDeleted() != deletes)
            return {};
        const auto changed = [deletes](const ParagraphItem *figure) { return figure->isDeleted() == deletes; };
        const qsizetype resourcesLost = resourcesBefore_ - filesIn(kResourcesFolderName);
        const qsizetype asideGained = filesIn(kDeletedResourcesFolderName) - asideBefore_;
        return {qsizetype(std::count_if(figures_.cbegin(), figures_.cend(), changed)),
                resourcesLost == asideGained ? (deletes ? resourcesLost : -resourcesLost) : 0};
    }

private:
    static AppDelegate::Settings settings(UserDefaults &defaults, RecordingErrorPresenter &alerts)
    {
        AppDelegate::Settings settings;
        settings.userDefaults = &defaults;
        settings.workingCopyBaseFolder = benchmarkWorkingCopyBase();
        settings.errorPresenter = &alerts;
        return settings;
    }

    // Runs the work posted so far, the deletions of views included.
    static void settle()
    {
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
    }

    qsizetype filesIn(const QString &folder) const
    {
        return QDir(document_->packagePath() + QLatin1Char('/') + folder).entryList(QDir::Files | QDir::Hidden).size();
    }

    bool focusTitle()
    {
        ParagraphTitleField *title = nullptr;
        for (ParagraphTitleField *field : window_->findChildren<ParagraphTitleField *>()) {
            if (FocusedValueRegistry::shared().publishedBy(field).focusedParagraph == paragraph_ && field->isVisible())
                title = field;
        }
        if (!title)
            return false;
        window_->activateWindow();
        QApplication::setActiveWindow(window_);
        title->setFocus();
        settle();
        return title->hasFocus();
    }

    UserDefaults defaults_{inBenchmarkFolder(QStringLiteral("DeleteParagraphsDefaults.ini"))};
    RecordingErrorPresenter alerts_;
    QuirewrightApp app_{settings(defaults_, alerts_)};
    MenuCommands commands_{app_};
    QPointer<QuirewrightDocument> document_;
    QPointer<DocumentWindow> window_;
    Paragraph *paragraph_ = nullptr;
    QList<ParagraphItem *> figures_;
    qsizetype resourcesBefore_ = 0;
    qsizetype asideBefore_ = 0;
};

// One window per figure count, shared by the deletion and the undo benchmarks: every round leaves the
// document as it found it.
FiguresWindow &figuresWindow(int figures)
{
    static std::map<int, std::unique_ptr<FiguresWindow>> windows;
    std::unique_ptr<FiguresWindow> &window = windows[figures];
    if (!window) {
        window = std::make_unique<FiguresWindow>(figures);
        bench::releaseAtEnd([&window] { window.reset(); });
    }
    return *window;
}

const char *incompleteStep(Step step)
{
    return step == Step::deletion ? "Delete Paragraphs did not run, or left the paragraph, a figure or a file in place."
                                  : "Undo did not run, or left the paragraph or a figure deleted or a file aside.";
}

// Each round deletes the paragraph and undoes the deletion, timing `timed`; the counters add up what the
// timed steps did.
void deletionRounds(benchmark::State &state, Step timed)
{
    FiguresWindow &window = figuresWindow(int(state.range(0)));
    // Runs a step untimed and tells whether it did all its work.
    const auto untimedStep = [&window](Step step) {
        const StepOutcome done = window.prepare(step) && window.choose(step) ? window.outcome(step) : StepOutcome();
        return done.figures == window.figureCount() && done.filesMoved == window.figureCount();
    };
    StepOutcome total;
    for (auto _ : state) {
        state.PauseTiming();
        if (timed == Step::undo && !untimedStep(Step::deletion)) {
            state.SkipWithError(incompleteStep(Step::deletion));
            break;
        }
        if (!window.prepare(timed)) {
            state.SkipWithError("The page shows no title line for the paragraph, or it took no focus.");
            break;
        }
        state.ResumeTiming();
        commandProfiler("enable\n");
        const bool ran = window.choose(timed);
        commandProfiler("disable\n");
        state.PauseTiming();
        const StepOutcome done = ran ? window.outcome(timed) : StepOutcome();
        if (done.figures != window.figureCount() || done.filesMoved != window.figureCount()) {
            state.SkipWithError(incompleteStep(timed));
            break;
        }
        total.figures += done.figures;
        total.filesMoved += done.filesMoved;
        if (timed == Step::deletion && !untimedStep(Step::undo)) {
            state.SkipWithError(incompleteStep(Step::undo));
            break;
        }
        state.ResumeTiming();
    }
    state.counters["figures"] = benchmark::Counter(double(total.figures), benchmark::Counter::kAvgIterations);
    state.counters["files_moved"] = benchmark::Counter(double(total.filesMoved), benchmark::Counter::kAvgIterations);
}

void BM_DeleteParagraphOfFigures(benchmark::State &state)
{
    deletionRounds(state, Step::deletion);
}
BENCHMARK(BM_DeleteParagraphOfFigures)
    ->Arg(bench::benchSize(1000, 10))
    ->Arg(bench::benchSize(5000, 20))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_UndoDeleteParagraphOfFigures(benchmark::State &state)
{
    deletionRounds(state, Step::undo);
}
BENCHMARK(BM_UndoDeleteParagraphOfFigures)
    ->Arg(bench::benchSize(1000, 10))
    ->Arg(bench::benchSize(5000, 20))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QuirewrightDocument::setDynamicPagesMaker(makeDynamicPages);
    DocumentWindow::setContentMaker(ContentView::make);
    registerPageViews();
    registerListViews();
    registerMediaViews();
    registerTOCViews();
    registerAnchorListViews();
    registerTableViews();
    registerStructureOutlineViews();
    return benchmarkMain(argc, argv, [](const QStringList &arguments) -> std::optional<int> {
        if (arguments.size() == 3 && arguments[0] == QLatin1String(kWriteFixtureOption))
            return writeFiguresPackage(arguments[1], arguments[2].toInt());
        return std::nullopt;
    });
}
