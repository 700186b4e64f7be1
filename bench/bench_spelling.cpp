// Continuous spell checking while typing: a word typed into a long paragraph, with the paragraph's
// spelling marks kept up to date, against the same edits with no checking.

#include "BenchSupport.h"

#include "platform/SpellChecker.h"
#include "text/ParagraphTextDocument.h"
#include "text/SpellingMarks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextCursor>

#include <memory>

namespace {

// About `length` characters of prose with a misspelled word every few sentences.
QString spellingParagraph(int length)
{
    const QString sentence = QStringLiteral("The mitochondrion is the powerhouse of teh cell and makes energy. ");
    QString text;
    while (text.size() < length)
        text += sentence;
    return text.left(length);
}

// Types a word and a space in the middle of the paragraph, then takes them out again: two edits, each
// followed by a turn of the event loop, where the marks check what an edit touched.
void typeAndRemoveWord(QTextDocument &document)
{
    const int middle = document.characterCount() / 2;
    QTextCursor cursor(&document);
    cursor.setPosition(middle);
    cursor.insertText(QStringLiteral("wrod "));
    QCoreApplication::processEvents();
    cursor.setPosition(middle);
    cursor.setPosition(middle + 5, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QCoreApplication::processEvents();
}

void BM_TypeWordChecked(benchmark::State &state)
{
    QTemporaryDir folder;
    qw::SpellChecker checker(QStringLiteral("en_US"), folder.filePath(QStringLiteral("words.txt")));
    if (!checker.isEnabled()) {
        state.SkipWithError("The en_US Hunspell dictionary is not installed.");
        return;
    }
    qw::ParagraphTextDocument document;
    document.setPlainText(spellingParagraph(int(state.range(0))));
    qw::SpellingMarks marks(&document, checker);
    const qint64 checkedBefore = checker.wordsChecked();
    qint64 edits = 0;
    for (auto _ : state) {
        typeAndRemoveWord(document);
        edits += 2;
    }
    const qint64 checked = checker.wordsChecked() - checkedBefore;
    if (checked == 0 || marks.marks().isEmpty())
        state.SkipWithError("Typing checked no word.");
    state.counters["edits"] = double(edits);
    state.counters["words_checked"] = benchmark::Counter(double(checked), benchmark::Counter::kAvgIterations);
}

// The floor: the same document and edits without a checker.
void BM_TypeWordUnchecked(benchmark::State &state)
{
    qw::ParagraphTextDocument document;
    document.setPlainText(spellingParagraph(int(state.range(0))));
    qint64 edits = 0;
    for (auto _ : state) {
        typeAndRemoveWord(document);
        edits += 2;
    }
    if (document.characterCount() - 1 != state.range(0))
        state.SkipWithError("The edits did not leave the paragraph as it was.");
    state.counters["edits"] = double(edits);
}

const int paragraphLength = qw::bench::benchSize(3000, 300);

} // namespace

BENCHMARK(BM_TypeWordChecked)->Arg(paragraphLength);
BENCHMARK(BM_TypeWordUnchecked)->Arg(paragraphLength);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return qw::bench::runBenchmarks(argc, argv);
}
