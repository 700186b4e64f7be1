// A key pressed in a paragraph until the window has painted the change, in the document window's content
// (side pane, separator and page area, offscreen at 1200 x 800) against a plain QTextEdit holding the same
// text:
//   BM_KeyToPaint/3000: a page with one open paragraph of 3,000 characters, the key pressed in its middle,
//   within 1.5x BM_KeyToPaintPlain/3000;
//   BM_KeyToPaintPage/200: a page of 200 open paragraphs of about 600 characters, the key pressed in the
//   first, within 2x BM_KeyToPaintPagePlain/200 (the page's texts in one QTextEdit);
//   BM_KeyToPaintUnknownWords/3000: as BM_KeyToPaint/3000, but the paragraph's words are in no dictionary,
//   so every one of them carries a spelling mark; within 1.5x BM_KeyToPaintUnknownWordsPlain/3000.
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

#include "app/QuirewrightDocument.h"
#include "model/Chapter.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/text/AttributedString.h"
#include "structure/PageViewRegistration.h"
#include "structure/StructureOutlineViews.h"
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
#include <QTextCursor>
#include <QTextEdit>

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

void pressKey(QWidget &target, bool typeCharacter)
{
    const int key = typeCharacter ? Qt::Key_X : Qt::Key_Backspace;
    const QString text = typeCharacter ? QStringLiteral("x") : QStringLiteral("\b");
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&target, &press);
    QApplication::sendEvent(&target, &release);
}

// Presses a key in `edit` each round until its viewport has painted; `afterPaint` runs outside the
// timing and may cause more paints, which the next drain of the event loop lets happen and counts.
void keyRounds(benchmark::State &state, QTextEdit &edit, const QWidget *sidePane, const std::function<void()> &afterPaint)
{
    edit.setFocus();
    QCoreApplication::processEvents();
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

// A generated document of one page with `paragraphs` paragraphs of `textLength` characters, every one
// open, shown in the document window's content at the first page.
class KeyBenchWindow
{
public:
    // Words of the generated kind, or (`unknownWords`) words no dictionary holds.
    static KeyBenchWindow &shared(int paragraphs, int textLength, bool unknownWords = false)
    {
        static std::map<std::tuple<int, int, bool>, std::unique_ptr<KeyBenchWindow>> windows;
        const std::tuple<int, int, bool> key{paragraphs, textLength, unknownWords};
        std::unique_ptr<KeyBenchWindow> &window = windows[key];
        if (!window) {
            window.reset(new KeyBenchWindow(paragraphs, textLength, unknownWords));
            bench::releaseAtEnd([key] { windows.erase(key); });
        }
        return *window;
    }

    ~KeyBenchWindow()
    {
        view_.reset();
        closeBenchmarkDocument(std::move(document_));
    }

    QTextEdit *firstParagraphEdit() const
    {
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

    const QWidget *sidePane() const { return view_->sidePane(); }
    QString firstText() const { return firstParagraph_->text().value_or(AttributedString()).string(); }

    // The page's texts in reading order, as one plain text.
    QString pageText() const
    {
        QStringList texts;
        for (const Paragraph *paragraph : page_->sortedParagraphs()) {
            texts.append(paragraph->title());
            texts.append(paragraph->text().value_or(AttributedString()).string());
        }
        return texts.join(QLatin1Char('\n'));
    }

private:
    KeyBenchWindow(int paragraphs, int textLength, bool unknownWords)
    {
        GeneratedDocumentShape shape;
        shape.pagesPerChapter = 1;
        shape.paragraphsPerPage = paragraphs;
        shape.noteEvery = 0;
        shape.figureEvery = 0;
        shape.tableEvery = 0;
        shape.textLength = textLength;
        const QString package = inBenchmarkFolder(
            QStringLiteral("KeyToPaint-%1-%2%3.qwr").arg(paragraphs).arg(textLength).arg(unknownWords ? "-unknown" : ""));
        writeGeneratedPackage(package, shape);
        document_ = openBenchmarkDocument(package);
        drainEvents();
        page_ = document_->sortedSections().value(0)->sortedChapters().value(0)->sortedPages().value(0);
        firstParagraph_ = page_->sortedParagraphs().value(0);
        if (unknownWords) {
            const AttributedString generated = firstParagraph_->text().value_or(AttributedString());
            firstParagraph_->setText(AttributedString(wordsInNoDictionary(textLength), generated.attributesAt(0)));
            drainEvents();
        }
        view_ = std::make_unique<ContentView>(document_.get());
        for (const Paragraph *paragraph : page_->sortedParagraphs())
            view_->contentViewState()->paragraphDisplayStates().insert(paragraph->uuid(), true);
        view_->contentPage()->setAnimated(false);
        view_->resize(keyBenchWindowSize);
        view_->show();
        drainEvents();
        document_->pageController()->navigate(page_->id());
        drainEvents();
        // The view that showed the table of contents goes by deleteLater, which only an event loop or
        // this delivers; left alive it would paint beneath the page.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
    }

    std::unique_ptr<QuirewrightDocument> document_;
    std::unique_ptr<ContentView> view_;
    Page *page_ = nullptr;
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

void runPlainKeyRounds(benchmark::State &state, const QString &text, int cursorPosition)
{
    QTextEdit edit;
    edit.setPlainText(text);
    edit.resize(keyBenchWindowSize);
    edit.show();
    drainEvents();
    placeCursor(edit, cursorPosition);
    keyRounds(state, edit, nullptr, [] {});
}

void BM_KeyToPaintUnknownWords(benchmark::State &state)
{
    const int length = int(state.range(0));
    KeyBenchWindow &window = KeyBenchWindow::shared(1, length, true);
    if (QTextEdit *edit = window.firstParagraphEdit()) {
        placeCursor(*edit, length / 2);
        edit->setFocus();
        countLatePaints(state, *edit);
    }
    runWindowKeyRounds(state, window, length / 2);
}
BENCHMARK(BM_KeyToPaintUnknownWords)->Arg(3000);

void BM_KeyToPaintUnknownWordsPlain(benchmark::State &state)
{
    const int length = int(state.range(0));
    QTextEdit edit;
    edit.setPlainText(KeyBenchWindow::shared(1, length, true).firstText());
    edit.resize(keyBenchWindowSize);
    edit.show();
    drainEvents();
    placeCursor(edit, length / 2);
    edit.setFocus();
    countLatePaints(state, edit);
    keyRounds(state, edit, nullptr, [] {});
}
BENCHMARK(BM_KeyToPaintUnknownWordsPlain)->Arg(3000);

void BM_KeyToPaint(benchmark::State &state)
{
    const int length = int(state.range(0));
    runWindowKeyRounds(state, KeyBenchWindow::shared(1, length), length / 2);
}
BENCHMARK(BM_KeyToPaint)->Arg(3000);

void BM_KeyToPaintPlain(benchmark::State &state)
{
    const int length = int(state.range(0));
    runPlainKeyRounds(state, KeyBenchWindow::shared(1, length).firstText(), length / 2);
}
BENCHMARK(BM_KeyToPaintPlain)->Arg(3000);

constexpr int pageParagraphTextLength = 600;

void BM_KeyToPaintPage(benchmark::State &state)
{
    runWindowKeyRounds(state, KeyBenchWindow::shared(int(state.range(0)), pageParagraphTextLength), pageParagraphTextLength / 2);
}
BENCHMARK(BM_KeyToPaintPage)->Arg(bench::benchSize(200, 20));

// The first paragraph's text follows its title's line in the plain text, as on the page.
void BM_KeyToPaintPagePlain(benchmark::State &state)
{
    KeyBenchWindow &window = KeyBenchWindow::shared(int(state.range(0)), pageParagraphTextLength);
    const QString text = window.pageText();
    runPlainKeyRounds(state, text, int(text.indexOf(QLatin1Char('\n'))) + 1 + pageParagraphTextLength / 2);
}
BENCHMARK(BM_KeyToPaintPagePlain)->Arg(bench::benchSize(200, 20));

} // namespace

int main(int argc, char **argv)
{
    registerPageViews();
    registerStructureOutlineViews();
    return benchmarkMain(argc, argv, [](const QStringList &) { return std::optional<int>(); });
}
