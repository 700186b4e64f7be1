// Typing into and laying out a 3,000-character paragraph with four exclusion rectangles, against plain
// QTextEdit and Qt's own layout as the floor.
//
// A typing round presses "x" and Backspace and waits until the edit has painted the change, in a shown,
// active (offscreen) window; the keys come as a user's do, through Qt's shortcut pass and the
// application's event filters. Counter `repaints`. The text is Lorem ipsum, so nearly every word is
// misspelled: our side also reports `marks`, the spelling marks the paragraph holds (drawn on every
// painted line), and fails when it holds none. BM_TypeCharacter/20000 is the same in a paragraph of
// 20,000 characters, against BM_TypeCharacterPlain/20000. A layout round alternates the width between two that
// break the lines differently, so every round lays the whole text out; counter `layouts` counts the
// rounds whose height changed, and a round that laid nothing out is an error.

#include "BenchSupport.h"
#include "PaintCounter.h"

#include "model/DocumentModel.h"
#include "model/Paragraph.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
#include "text/ExclusionTextLayout.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "text/SpellingMarks.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

using namespace qw;

const QList<QRectF> fourExclusions{QRectF(0, 0, 120, 90), QRectF(280, 100, 120, 90), QRectF(0, 220, 150, 60),
                                   QRectF(0, 320, 10000, 40)};

AttributedString paragraphText(int length)
{
    QString text;
    while (text.size() < length)
        text += QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ");
    text.truncate(length);
    return AttributedString(text, TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 13),
                                                                   ParagraphStyle::defaultStyle()));
}

using bench::PaintCounter;

// Shows the edit at the size of a page column and lets it paint its first frame.
void showForTyping(QTextEdit &edit, int cursorPosition)
{
    edit.resize(400, 2000);
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(cursorPosition);
    edit.setTextCursor(cursor);
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QCoreApplication::processEvents();
}

// Types a character and deletes it again, then runs the event loop until the viewport has painted.
bool typeOneCharacterUntilPainted(QTextEdit &edit, PaintCounter &counter)
{
    const int paintsBefore = counter.paints;
    QTest::keyClick(&edit, Qt::Key_X);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    const QDeadlineTimer deadline(5000);
    while (counter.paints == paintsBefore && !deadline.hasExpired())
        QCoreApplication::processEvents();
    return counter.paints > paintsBefore;
}

void typeRounds(benchmark::State &state, QTextEdit &edit)
{
    PaintCounter counter(edit.viewport());
    const int paintsBefore = counter.paints;
    for (auto _ : state) {
        if (!typeOneCharacterUntilPainted(edit, counter)) {
            state.SkipWithError("The edit did not paint the typed character.");
            break;
        }
    }
    state.counters["repaints"] = counter.paints - paintsBefore;
}

void BM_TypeCharacter(benchmark::State &state)
{
    ObjectContext context(DocumentModel::shared());
    UndoManager undoManager;
    context.setUndoManager(&undoManager);
    auto *paragraph = context.insert<Paragraph>(Paragraph::entityName());
    paragraph->setText(paragraphText(int(state.range(0))));
    TextControllerOptions options;
    options.availableWidth = [] { return 400.0; };
    ParagraphTextController controller(paragraph, options);
    ParagraphTextEdit edit(&controller);
    controller.document()->exclusionLayout()->setExclusionRects(fourExclusions);
    showForTyping(edit, int(state.range(0)) / 2);
    // The text off screen is checked in steps once the event loop is idle.
    while (edit.spellingMarks() && !edit.spellingMarks()->isWhollyChecked())
        QCoreApplication::processEvents();
    const qsizetype marks = edit.spellingMarks() ? edit.spellingMarks()->marks().size() : 0;
    if (marks == 0) {
        state.SkipWithError("The paragraph holds no spelling mark: is a dictionary installed?");
        return;
    }
    typeRounds(state, edit);
    state.counters["marks"] = double(marks);
    undoManager.removeAllActions();
}
BENCHMARK(BM_TypeCharacter)->Arg(3000)->Arg(bench::benchSize(20000, 4000));

void BM_TypeCharacterPlain(benchmark::State &state)
{
    QTextDocument document;
    paragraphText(int(state.range(0))).writeTo(document);
    QTextEdit edit;
    edit.setDocument(&document);
    showForTyping(edit, int(state.range(0)) / 2);
    typeRounds(state, edit);
}
BENCHMARK(BM_TypeCharacterPlain)->Arg(3000)->Arg(bench::benchSize(20000, 4000));

// Two widths that break the text into different lines, so the height changes with each new width.
constexpr double layoutWidths[2] = {400, 360};

// Alternates the page width each round and has `documentSize` answer the laid-out size.
template<typename Document, typename SizeOf>
void layoutRounds(benchmark::State &state, Document &document, SizeOf documentSize)
{
    int round = 0;
    int layouts = 0;
    QSizeF previous = documentSize();
    for (auto _ : state) {
        document.setPageSize(QSizeF(layoutWidths[++round % 2], -1));
        const QSizeF size = documentSize();
        if (size.height() == previous.height()) {
            state.SkipWithError("A new width laid nothing out.");
            break;
        }
        previous = size;
        ++layouts;
    }
    state.counters["layouts"] = layouts;
}

void BM_LayoutParagraph(benchmark::State &state)
{
    ParagraphTextDocument document;
    document.setPageSize(QSizeF(layoutWidths[0], -1));
    document.exclusionLayout()->setExclusionRects(fourExclusions);
    document.loadStoredText(paragraphText(int(state.range(0))));
    layoutRounds(state, document, [&document] { return document.exclusionLayout()->documentSize(); });
}
BENCHMARK(BM_LayoutParagraph)->Arg(3000);

void BM_LayoutParagraphPlain(benchmark::State &state)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    paragraphText(int(state.range(0))).writeTo(document);
    document.setPageSize(QSizeF(layoutWidths[0], -1));
    layoutRounds(state, document, [&document] { return document.documentLayout()->documentSize(); });
}
BENCHMARK(BM_LayoutParagraphPlain)->Arg(3000);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return qw::bench::runBenchmarks(argc, argv);
}
