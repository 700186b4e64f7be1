// A key pressed in a paragraph until the window has painted the change, in the document window of the
// application (its menus and commands, side pane and page area, offscreen at 1200 x 800) against a plain
// QTextEdit window holding the same text:
//   BM_KeyToPaint/3000: a page with one open paragraph of 3,000 characters, the key pressed in its middle,
//   within 1.5x BM_KeyToPaintPlain/3000;
//   BM_KeyToPaintPage/200: a page of 200 open paragraphs of about 600 characters, the key pressed in the
//   first, within 2x BM_KeyToPaintPagePlain/200 (the page's texts in one QTextEdit);
//   BM_KeyToPaintItems/30: a page of 30 open paragraphs of about 600 characters, each with a figure of
//   320 x 240 and every sixth with a table of 10 x 10 cells (5 tables), the key pressed in the first;
//   within 1.5x BM_KeyToPaintItemsPlain/30 (the page's texts, pictures and tables in one QTextEdit);
//   BM_KeyToPaintUnknownWords/3000: as BM_KeyToPaint/3000, but the paragraph's words are in no dictionary,
//   so every one of them carries a spelling mark; within 1.5x BM_KeyToPaintUnknownWordsPlain/3000.
//
// Both sides take the key as a user's key comes: to the focus widget of the shown, active window through
// Qt's shortcut pass (a ShortcutOverride offered to the focus widget before the shortcuts are matched)
// and the application's event filters, the document window's menu commands among them.
//
// A round presses "x" or Backspace in turn, so the text keeps its length, and runs the event loop until
// the edit has painted. The editor writes its text back into the document later (at most twice a
// second); each round does that write-back outside the timing and lets the window paint what it caused,
// so that the counters see it. Counter `repaints` is the number of widgets painted per key,
// `side_pane_repaints` the side pane's share of it (it shows nothing a key changes, so it should be 0).
// The unknown-words pair also counts `late_paints`: before the timed rounds, a few keys are pressed,
// each followed by a second of the event loop left to itself (the editor's own write-back comes in it;
// the caret does not blink meanwhile), and the text area's paints in that second are counted per key; a
// key should paint once.

#include "BenchSupport.h"
#include "GeneratedDocument.h"

#include "app/DocumentWindow.h"
#include "app/QuirewrightApp.h"
#include "app/QuirewrightDocument.h"
#include "commands/MenuCommands.h"
#include "media/MediaViews.h"
#include "model/Chapter.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/RecordingErrorPresenter.h"
#include "platform/UserDefaults.h"
#include "platform/text/AttributedString.h"
#include "structure/PageViewRegistration.h"
#include "structure/StructureOutlineViews.h"
#include "tables/TableViews.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphTextSync.h"
#include "text/WriteBackThrottle.h"
#include "window/ContentPage.h"
#include "window/ContentView.h"
#include "window/SectionsSidePane.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QSet>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextTable>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <tuple>

using namespace qw;

namespace {

constexpr QSize keyBenchWindowSize{1200, 800};

// About `length` characters of words no dictionary holds ("vrokt", "zemplarq", ...), always the same.
QString wordsInNoDictionary(int length)
{
    static const QString consonants = QStringLiteral("bcdfgklmnprstvxz");
    static const QString vowels = QStringLiteral("aeiou");
    std::mt19937 random(7);
    QString text;
    while (text.size() < length) {
        const int letters = 4 + int(random() % 6);
        for (int letter = 0; letter < letters; ++letter)
            text += letter % 3 == 1 ? vowels[qsizetype(random() % vowels.size())]
                                    : consonants[qsizetype(random() % consonants.size())];
        text += QLatin1Char(' ');
    }
    text.truncate(length);
    return text;
}

// Records every widget that paints, application-wide.
class PaintedWidgets : public QObject
{
public:
    PaintedWidgets() { qApp->installEventFilter(this); }
    ~PaintedWidgets() override { qApp->removeEventFilter(this); }
    PaintedWidgets(const PaintedWidgets &) = delete;
    PaintedWidgets &operator=(const PaintedWidgets &) = delete;

    QSet<QObject *> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.insert(watched);
        return false;
    }
};

// The widgets painted per key, and how many of them lie in `sidePane` (none when it is null).
struct KeyRepaints
{
    qint64 widgets = 0;
    qint64 inSidePane = 0;

    void add(const QSet<QObject *> &painted, const QWidget *sidePane)
    {
        widgets += painted.size();
        for (QObject *object : painted) {
            const auto *widget = qobject_cast<const QWidget *>(object);
            if (sidePane && widget && (widget == sidePane || sidePane->isAncestorOf(widget)))
                ++inSidePane;
        }
    }
};

// The key goes to the focus widget of `target`'s window as a user's key does: offered as a shortcut
// override first, then pressed and released, each through the application's event filters.
void pressKey(QWidget &target, bool typeCharacter)
{
    QTest::keyClick(&target, typeCharacter ? Qt::Key_X : Qt::Key_Backspace);
}

// Shows `window` as the active window with the keyboard focus in `edit`.
void focusInActiveWindow(QWidget &window, QWidget &edit)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    edit.setFocus();
    drainEvents();
}

// Presses a key in `edit` each round until its viewport has painted; `afterPaint` runs outside the
// timing and may cause more paints, which the next drain of the event loop lets happen and counts.
void keyRounds(benchmark::State &state, QTextEdit &edit, const QWidget *sidePane, const std::function<void()> &afterPaint)
{
    focusInActiveWindow(*edit.window(), edit);
    if (!edit.hasFocus()) {
        state.SkipWithError("The edit did not take the keyboard focus.");
        return;
    }
    PaintedWidgets paints;
    KeyRepaints repaints;
    qint64 keys = 0;
    for (auto _ : state) {
        paints.painted.clear();
        const int charactersBefore = edit.document()->characterCount();
        pressKey(edit, keys % 2 == 0);
        if (edit.document()->characterCount() == charactersBefore) {
            state.SkipWithError("The pressed key changed nothing.");
            break;
        }
        const QDeadlineTimer deadline(5000);
        while (!paints.painted.contains(edit.viewport()) && !deadline.hasExpired())
            QCoreApplication::processEvents();
        state.PauseTiming();
        const bool painted = paints.painted.contains(edit.viewport());
        afterPaint();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        repaints.add(paints.painted, sidePane);
        state.ResumeTiming();
        if (!painted) {
            state.SkipWithError("The edit did not paint the pressed key.");
            break;
        }
        ++keys;
    }
    if (keys == 0)
        return;
    state.counters["repaints"] = double(repaints.widgets) / double(keys);
    state.counters["side_pane_repaints"] = double(repaints.inSidePane) / double(keys);
}

// Even, so the text ends as long as it began: the timed rounds then type into the same text.
constexpr int lateKeys = 4;

// Presses `lateKeys` keys, each followed by a second of the event loop, and reports the paints of the
// edit's text area after each key's own paint, per key, as `late_paints`.
void countLatePaints(benchmark::State &state, QTextEdit &edit)
{
    int latePaints = 0;
    class ViewportPaints : public QObject
    {
    public:
        int count = 0;

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::Paint;
            return false;
        }
    } viewportPaints;
    // The caret's blinking would paint the text area too.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    edit.viewport()->installEventFilter(&viewportPaints);
    for (int key = 0; key < lateKeys; ++key) {
        pressKey(edit, key % 2 == 0);
        const QDeadlineTimer painted(5000);
        while (viewportPaints.count == 0 && !painted.hasExpired())
            QCoreApplication::processEvents();
        viewportPaints.count = 0;
        const QDeadlineTimer second(1000);
        while (!second.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(std::max<qint64>(1, second.remainingTime())));
        latePaints += viewportPaints.count;
        viewportPaints.count = 0;
    }
    edit.viewport()->removeEventFilter(&viewportPaints);
    QApplication::setCursorFlashTime(flashTime);
    state.counters["late_paints"] = double(latePaints) / lateKeys;
}

void placeCursor(QTextEdit &edit, int position)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(std::min(position, int(edit.document()->characterCount()) - 1));
    edit.setTextCursor(cursor);
}

// What a benchmark page holds: `paragraphs` paragraphs of `textLength` characters, the first one's words
// (`unknownWords`) in no dictionary, and (`withItems`) a figure in each paragraph and a table in every
// sixth.
struct KeyBenchPage
{
    int paragraphs = 1;
    int textLength = 3000;
    bool unknownWords = false;
    bool withItems = false;

    auto key() const { return std::tuple{paragraphs, textLength, unknownWords, withItems}; }

    GeneratedDocumentShape shape() const
    {
        GeneratedDocumentShape shape;
        shape.pagesPerChapter = 1;
        shape.paragraphsPerPage = paragraphs;
        shape.noteEvery = 0;
        shape.figureEvery = withItems ? 1 : 0;
        shape.tableEvery = withItems ? 6 : 0;
        shape.figureSize = QSize(320, 240);
        shape.textLength = textLength;
        return shape;
    }
};

Page *firstPageOf(const QuirewrightDocument &document)
{
    return document.sortedSections().value(0)->sortedChapters().value(0)->sortedPages().value(0);
}

// The package of the page, written once per process.
QString keyBenchPackage(const KeyBenchPage &page)
{
    static std::map<decltype(page.key()), QString> packages;
    QString &package = packages[page.key()];
    if (package.isEmpty()) {
        package = inBenchmarkFolder(QStringLiteral("KeyToPaint-%1-%2%3%4.qwr")
                                        .arg(page.paragraphs)
                                        .arg(page.textLength)
                                        .arg(page.unknownWords ? "-unknown" : "")
                                        .arg(page.withItems ? "-items" : ""));
        writeGeneratedPackage(package, page.shape());
        if (page.unknownWords) {
            std::unique_ptr<QuirewrightDocument> document = openBenchmarkDocument(package);
            Paragraph *first = firstPageOf(*document)->sortedParagraphs().value(0);
            const AttributedString generated = first->text().value_or(AttributedString());
            first->setText(AttributedString(wordsInNoDictionary(page.textLength), generated.attributesAt(0)));
            closeBenchmarkDocument(std::move(document));
        }
    }
    return package;
}

void insertTable(QTextCursor &cursor, const QList<QStringList> &rows)
{
    QTextTable *table = cursor.insertTable(int(rows.size()), int(rows.value(0).size()));
    for (qsizetype row = 0; row < rows.size(); ++row) {
        for (qsizetype column = 0; column < rows[row].size(); ++column)
            table->cellAt(int(row), int(column)).firstCursorPosition().insertText(rows[row][column]);
    }
    cursor.movePosition(QTextCursor::End);
}

// The page's texts in reading order for the plain side, read from its package without the application:
// each paragraph's title line before its text, and with the page's items each paragraph's figure (a
// picture of the same size) and table (its header and cells) after it, as the page shows them. With
// `firstTextOnly`, the first paragraph's text alone.
std::unique_ptr<QTextDocument> keyBenchPlainText(const KeyBenchPage &page, bool firstTextOnly = false)
{
    auto plain = std::make_unique<QTextDocument>();
    std::unique_ptr<QuirewrightDocument> document = openBenchmarkDocument(keyBenchPackage(page));
    const QList<Paragraph *> paragraphs = firstPageOf(*document)->sortedParagraphs();
    if (firstTextOnly) {
        plain->setPlainText(paragraphs.value(0)->text().value_or(AttributedString()).string());
        closeBenchmarkDocument(std::move(document));
        return plain;
    }
    QTextCursor cursor(plain.get());
    const GeneratedDocumentShape shape = page.shape();
    int index = 0;
    for (const Paragraph *paragraph : paragraphs) {
        if (index > 0)
            cursor.insertBlock();
        cursor.insertText(paragraph->title());
        cursor.insertBlock();
        cursor.insertText(paragraph->text().value_or(AttributedString()).string());
        if (holdsGeneratedFigure(shape, index)) {
            const QString name = QStringLiteral("figure-%1").arg(index);
            QImage picture(shape.figureSize, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(index * 37 % 360, 160, 220));
            plain->addResource(QTextDocument::ImageResource, QUrl(name), picture);
            cursor.insertBlock();
            cursor.insertImage(name);
        }
        if (holdsGeneratedTable(shape, index))
            insertTable(cursor, generatedTableValues(index));
        ++index;
    }
    closeBenchmarkDocument(std::move(document));
    return plain;
}

// The application with its menu commands, as the program makes it, over the benchmark's folders, and the
// page's document open in its document window at that page, every paragraph open. It lives for one
// benchmark: the plain side runs without it, so that no key of its passes the program's event filters.
class KeyBenchWindow
{
public:
    explicit KeyBenchWindow(const KeyBenchPage &page)
    {
        DocumentWindow::setContentMaker(ContentView::make);
        commands_.install();
        app_.launch({});
        drainEvents();
        document_ = app_.delegate().openDocument(keyBenchPackage(page));
        if (!document_)
            qFatal("The benchmark document did not open.");
        drainEvents();
        Page *shown = firstPageOf(*document_);
        firstParagraph_ = shown->sortedParagraphs().value(0);
        DocumentWindow *window = app_.windowForDocument(document_);
        view_ = window ? qobject_cast<ContentView *>(window->content()) : nullptr;
        if (!view_)
            qFatal("The benchmark document has no document window.");
        for (const Paragraph *paragraph : shown->sortedParagraphs())
            view_->contentViewState()->paragraphDisplayStates().insert(paragraph->uuid(), true);
        view_->contentPage()->setAnimated(false);
        window->resize(keyBenchWindowSize);
        drainEvents();
        document_->pageController()->navigate(shown->id());
        drainEvents();
        // The view that showed the table of contents goes by deleteLater, which only an event loop or
        // this delivers; left alive it would paint beneath the page.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
    }

    ~KeyBenchWindow()
    {
        if (document_)
            app_.delegate().closeDocument(document_);
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    KeyBenchWindow(const KeyBenchWindow &) = delete;
    KeyBenchWindow &operator=(const KeyBenchWindow &) = delete;

    QTextEdit *firstParagraphEdit() const
    {
        if (!view_)
            return nullptr;
        for (ParagraphTextEdit *edit : view_->findChildren<ParagraphTextEdit *>()) {
            if (edit->controller() && edit->controller()->holderObject() == firstParagraph_ && edit->isVisible())
                return edit;
        }
        return nullptr;
    }

    void writeBack() const
    {
        if (auto *edit = qobject_cast<ParagraphTextEdit *>(firstParagraphEdit()))
            edit->controller()->sync().writeBackThrottle().flush();
    }

    const QWidget *sidePane() const { return view_ ? view_->sidePane() : nullptr; }

private:
    static AppDelegate::Settings settings(UserDefaults &defaults, RecordingErrorPresenter &alerts)
    {
        AppDelegate::Settings settings;
        settings.userDefaults = &defaults;
        settings.workingCopyBaseFolder = benchmarkWorkingCopyBase();
        settings.errorPresenter = &alerts;
        return settings;
    }

    UserDefaults defaults_{inBenchmarkFolder(QStringLiteral("KeyToPaintDefaults.ini"))};
    RecordingErrorPresenter alerts_;
    QuirewrightApp app_{settings(defaults_, alerts_)};
    MenuCommands commands_{app_};
    QPointer<QuirewrightDocument> document_;
    QPointer<ContentView> view_;
    Paragraph *firstParagraph_ = nullptr;
};

void runWindowKeyRounds(benchmark::State &state, KeyBenchWindow &window, int cursorPosition)
{
    QTextEdit *edit = window.firstParagraphEdit();
    if (!edit) {
        state.SkipWithError("The page shows no editor for its first paragraph.");
        return;
    }
    placeCursor(*edit, cursorPosition);
    keyRounds(state, *edit, window.sidePane(), [&window] { window.writeBack(); });
    window.writeBack();
    drainEvents();
}

// A plain QTextEdit window of the benchmark's size holding `document` (taken over).
class PlainKeyWindow
{
public:
    explicit PlainKeyWindow(std::unique_ptr<QTextDocument> document)
        : document_(std::move(document))
    {
        edit_.setDocument(document_.get());
        edit_.resize(keyBenchWindowSize);
        edit_.show();
        drainEvents();
    }

    QTextEdit &edit() { return edit_; }

private:
    std::unique_ptr<QTextDocument> document_;
    QTextEdit edit_;
};

void runPlainKeyRounds(benchmark::State &state, std::unique_ptr<QTextDocument> document, int cursorPosition)
{
    PlainKeyWindow window(std::move(document));
    placeCursor(window.edit(), cursorPosition);
    keyRounds(state, window.edit(), nullptr, [] {});
}

void BM_KeyToPaintUnknownWords(benchmark::State &state)
{
    const int length = int(state.range(0));
    KeyBenchWindow window({1, length, true, false});
    if (QTextEdit *edit = window.firstParagraphEdit()) {
        placeCursor(*edit, length / 2);
        focusInActiveWindow(*edit->window(), *edit);
        countLatePaints(state, *edit);
    }
    runWindowKeyRounds(state, window, length / 2);
}
BENCHMARK(BM_KeyToPaintUnknownWords)->Arg(3000);

void BM_KeyToPaintUnknownWordsPlain(benchmark::State &state)
{
    const int length = int(state.range(0));
    PlainKeyWindow window(keyBenchPlainText({1, length, true, false}, true));
    placeCursor(window.edit(), length / 2);
    focusInActiveWindow(window.edit(), window.edit());
    countLatePaints(state, window.edit());
    keyRounds(state, window.edit(), nullptr, [] {});
}
BENCHMARK(BM_KeyToPaintUnknownWordsPlain)->Arg(3000);

void BM_KeyToPaint(benchmark::State &state)
{
    const int length = int(state.range(0));
    KeyBenchWindow window({1, length, false, false});
    runWindowKeyRounds(state, window, length / 2);
}
BENCHMARK(BM_KeyToPaint)->Arg(3000);

void BM_KeyToPaintPlain(benchmark::State &state)
{
    const int length = int(state.range(0));
    runPlainKeyRounds(state, keyBenchPlainText({1, length, false, false}, true), length / 2);
}
BENCHMARK(BM_KeyToPaintPlain)->Arg(3000);

constexpr int pageParagraphTextLength = 600;

// The middle of the first paragraph's text, which follows its title's line, as on the page.
void runPlainPageKeyRounds(benchmark::State &state, std::unique_ptr<QTextDocument> page)
{
    const int position = page->firstBlock().next().position() + pageParagraphTextLength / 2;
    runPlainKeyRounds(state, std::move(page), position);
}

void BM_KeyToPaintPage(benchmark::State &state)
{
    KeyBenchWindow window({int(state.range(0)), pageParagraphTextLength, false, false});
    runWindowKeyRounds(state, window, pageParagraphTextLength / 2);
}
BENCHMARK(BM_KeyToPaintPage)->Arg(bench::benchSize(200, 20));

void BM_KeyToPaintPagePlain(benchmark::State &state)
{
    runPlainPageKeyRounds(state, keyBenchPlainText({int(state.range(0)), pageParagraphTextLength, false, false}));
}
BENCHMARK(BM_KeyToPaintPagePlain)->Arg(bench::benchSize(200, 20));

void BM_KeyToPaintItems(benchmark::State &state)
{
    KeyBenchWindow window({int(state.range(0)), pageParagraphTextLength, false, true});
    runWindowKeyRounds(state, window, pageParagraphTextLength / 2);
}
BENCHMARK(BM_KeyToPaintItems)->Arg(bench::benchSize(30, 6));

void BM_KeyToPaintItemsPlain(benchmark::State &state)
{
    runPlainPageKeyRounds(state, keyBenchPlainText({int(state.range(0)), pageParagraphTextLength, false, true}));
}
BENCHMARK(BM_KeyToPaintItemsPlain)->Arg(bench::benchSize(30, 6));

} // namespace

int main(int argc, char **argv)
{
    registerPageViews();
    registerStructureOutlineViews();
    registerMediaViews();
    registerTableViews();
    return benchmarkMain(argc, argv, [](const QStringList &) { return std::optional<int>(); });
}
