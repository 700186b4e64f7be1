// A page whose one paragraph holds 4,000,000 characters of prose (pasted plain text stays under the 8 Mi
// characters a paste takes): the page view built, laid out at 900 x 700 and rendered once, its spelling
// marks found and drawn (one word in about forty is a Latin name no dictionary holds), within 3x the same
// text in one plain QTextEdit laid out and rendered. Both count `characters`; ours also `marks`.
// A profiler started paused (QW_PROFILER_CONTROL, see bench/README.md) records the timed rounds alone.
//
// BM_TypeInLongParagraph/4000000 types a key at the end of the same text with every third word bold, shown
// in a paragraph's text edit, until the key is painted and the text written back to the store; against
// BM_TypeInLongParagraphPlain/4000000, the key painted in a plain QTextEdit holding the same text and formats
// and its whole text saved to a buffer (characters, formats and fragments). Both count `characters` and `runs`.
// BM_TypeInLongParagraphLinks/1000000 and its plain side do the same in a text where one run in seven is a
// link to an address of its own, so the stored text holds thousands of distinct attribute sets; both count
// `links` too.

#include "BenchSupport.h"
#include "PaintCounter.h"
#include "GeneratedDocument.h"

#include "model/Chapter.h"
#include "model/DocumentModel.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
#include "platform/text/AttributedString.h"
#include "structure/PageView.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextSync.h"
#include "text/ParagraphTextEdit.h"
#include "text/SpellingMarks.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

#include <QApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

namespace qw {
namespace {

constexpr QSize longParagraphPageArea{900, 700};

// Paragraphs of about a thousand characters of generated sentences, one word in about forty replaced by a
// Latin name, until the text holds `length` characters.
QString longProse(int length)
{
    static const QStringList latinNames = QStringLiteral("Lumbricus terrestris Quercus robur Vulpes "
                                                         "Taraxacum officinale Corvus corone Fagus sylvatica")
                                              .split(QLatin1Char(' '));
    std::mt19937 random(11);
    QString text;
    text.reserve(length + 1100);
    while (text.size() < length) {
        QStringList words = generatedWords(random, 1000).split(QLatin1Char(' '));
        for (qsizetype index = qsizetype(random() % 40); index < words.size(); index += 40)
            words[index] = latinNames[qsizetype(random() % latinNames.size())];
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += words.join(QLatin1Char(' '));
    }
    text.truncate(length);
    return text;
}

// A document of one page with one open paragraph holding the long prose.
class LongParagraphDocument
{
public:
    static LongParagraphDocument &shared(int length)
    {
        static std::map<int, std::unique_ptr<LongParagraphDocument>> documents;
        std::unique_ptr<LongParagraphDocument> &document = documents[length];
        if (!document) {
            document.reset(new LongParagraphDocument(length));
            bench::releaseAtEnd([length] { documents.erase(length); });
        }
        return *document;
    }

    ViewEnv env() { return ViewEnv{document_.get(), &window_, {}}; }
    Page *page() const { return page_; }
    QString text() const { return paragraph_->text().value_or(AttributedString()).string(); }

private:
    explicit LongParagraphDocument(int length)
    {
        GeneratedDocumentShape shape;
        shape.pagesPerChapter = 1;
        shape.paragraphsPerPage = 1;
        shape.figureEvery = 0;
        shape.tableEvery = 0;
        const QString package = inBenchmarkFolder(QStringLiteral("LongParagraph%1.qwr").arg(length));
        writeGeneratedPackage(package, shape);
        document_ = openBenchmarkDocument(package);
        drainEvents();
        window_.setDocument(document_.get());
        window_.setContentSize(QSizeF(longParagraphPageArea));
        document_->setContentWidth(longParagraphPageArea.width());
        setContentViewStateOf(document_.get(), &window_);
        page_ = document_->sortedSections().value(0)->sortedChapters().value(0)->sortedPages().value(0);
        paragraph_ = page_->sortedParagraphs().value(0);
        const AttributedString generated = paragraph_->text().value_or(AttributedString());
        paragraph_->setText(AttributedString(longProse(length), generated.attributesAt(0)));
        window_.paragraphDisplayStates().insert(paragraph_->uuid(), true);
        drainEvents();
    }

    std::unique_ptr<QuirewrightDocument> document_;
    ContentViewState window_;
    Page *page_ = nullptr;
    Paragraph *paragraph_ = nullptr;
};

// Shows the view at the page area's size until it is idle, and renders it.
void showAndRender(QWidget &view)
{
    view.resize(longParagraphPageArea);
    view.show();
    drainEvents();
    QImage image(longParagraphPageArea, QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_ShowLongParagraph(benchmark::State &state)
{
    LongParagraphDocument &fixture = LongParagraphDocument::shared(int(state.range(0)));
    for (auto _ : state) {
        commandProfiler("enable\n");
        auto view = std::make_unique<PageView>(fixture.page(), fixture.env());
        showAndRender(*view);
        commandProfiler("disable\n");
        state.PauseTiming();
        qsizetype characters = 0;
        qsizetype marks = 0;
        for (const ParagraphTextEdit *edit : view->findChildren<ParagraphTextEdit *>()) {
            characters += edit->document()->characterCount() - 1;
            marks += edit->spellingMarks() ? edit->spellingMarks()->marks().size() : 0;
        }
        state.counters["characters"] = double(characters);
        state.counters["marks"] = double(marks);
        view.reset();
        drainEvents();
        state.ResumeTiming();
        if (characters < state.range(0) || marks == 0) {
            state.SkipWithError("The page did not show the long paragraph with its spelling marks.");
            break;
        }
    }
}
BENCHMARK(BM_ShowLongParagraph)->Arg(bench::benchSize(4000000, 20000))->Unit(benchmark::kMillisecond);

void BM_ShowLongParagraphPlain(benchmark::State &state)
{
    const QString text = LongParagraphDocument::shared(int(state.range(0))).text();
    for (auto _ : state) {
        QTextEdit edit;
        edit.setPlainText(text);
        showAndRender(edit);
        const int characters = edit.document()->characterCount() - 1;
        state.counters["characters"] = double(characters);
        if (characters != text.size()) {
            state.SkipWithError("The plain text edit did not take the long paragraph.");
            break;
        }
    }
}
BENCHMARK(BM_ShowLongParagraphPlain)->Arg(bench::benchSize(4000000, 20000))->Unit(benchmark::kMillisecond);

// The long prose with every third word in bold, so the text holds a run of attributes every few words; with
// `linkEvery` above 0, every so many runs is a link to an address of its own instead.
AttributedString proseWithBoldWords(const QString &text, const TextAttributes &plain, int linkEvery)
{
    TextAttributes bold = plain;
    bold.set(QString::fromLatin1(TextAttributeKey::font), plain.font().value_or(Font::systemFont(13)).bold());
    std::vector<std::pair<int, TextAttributes>> runs;
    const auto addRun = [&](int length) {
        if (linkEvery > 0 && runs.size() % size_t(linkEvery) == 1) {
            TextAttributes link = plain;
            link.set(QString::fromLatin1(TextAttributeKey::link), QStringLiteral("https://example.org/%1").arg(runs.size()));
            runs.emplace_back(length, link);
        } else {
            runs.emplace_back(length, runs.size() % 2 ? bold : plain);
        }
    };
    int runStart = 0;
    int spaces = 0;
    for (int index = 0; index < text.size(); ++index) {
        if (text[index] != QLatin1Char(' ') || ++spaces % 3 != 0)
            continue;
        addRun(index + 1 - runStart);
        runStart = index + 1;
    }
    if (runStart < text.size())
        addRun(int(text.size()) - runStart);
    return AttributedString::fromRuns(text, runs).value_or(AttributedString(text, plain));
}

AttributedString longRichProse(int length, int linkEvery = 0)
{
    return proseWithBoldWords(longProse(length),
                              TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 13),
                                                               ParagraphStyle::defaultStyle()),
                              linkEvery);
}

// One run in seven of the text with links is a link.
constexpr int runsPerLink = 7;

qsizetype linkCount(const AttributedString &text)
{
    const auto runs = text.runs();
    return std::count_if(runs.begin(), runs.end(), [](const auto &run) { return run.second.link().has_value(); });
}

using bench::PaintCounter;

// Shows the edit at the page area's size with the insertion point at the end of its text.
void showWithCursorAtEnd(QTextEdit &edit)
{
    edit.resize(longParagraphPageArea);
    edit.moveCursor(QTextCursor::End);
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    drainEvents();
}

// Presses and releases a key in the edit, then runs the event loop until its viewport has painted.
bool typeKeyUntilPainted(QTextEdit &edit, PaintCounter &counter)
{
    const int paintsBefore = counter.paints;
    // As a user's key comes: through Qt's shortcut pass and the application's event filters.
    QTest::keyClick(&edit, Qt::Key_X);
    const QDeadlineTimer deadline(10000);
    while (counter.paints == paintsBefore && !deadline.hasExpired())
        QCoreApplication::processEvents();
    return counter.paints > paintsBefore;
}

// Types keys into the text shown in a paragraph's text edit, each painted and written back to the store.
void typeInParagraphEdit(benchmark::State &state, const AttributedString &text)
{
    ObjectContext context(DocumentModel::shared());
    UndoManager undoManager;
    context.setUndoManager(&undoManager);
    auto *paragraph = context.insert<Paragraph>(Paragraph::entityName());
    paragraph->setText(text);
    TextControllerOptions options;
    options.availableWidth = [] { return double(longParagraphPageArea.width()); };
    ParagraphTextController controller(paragraph, options);
    ParagraphTextEdit edit(&controller);
    showWithCursorAtEnd(edit);
    PaintCounter counter(edit.viewport());
    qsizetype stored = text.length();
    for (auto _ : state) {
        commandProfiler("enable\n");
        const bool painted = typeKeyUntilPainted(edit, counter);
        controller.sync().flush();
        commandProfiler("disable\n");
        state.PauseTiming();
        const qsizetype nowStored = paragraph->text().value_or(AttributedString()).length();
        state.ResumeTiming();
        if (!painted || nowStored != stored + 1) {
            state.SkipWithError("The key was not painted and written back.");
            break;
        }
        stored = nowStored;
    }
    state.counters["characters"] = double(stored);
    state.counters["runs"] = double(text.runs().size());
    undoManager.removeAllActions();
}

void BM_TypeInLongParagraph(benchmark::State &state)
{
    typeInParagraphEdit(state, longRichProse(int(state.range(0))));
}
BENCHMARK(BM_TypeInLongParagraph)->Arg(bench::benchSize(4000000, 20000))->Unit(benchmark::kMillisecond);

void BM_TypeInLongParagraphLinks(benchmark::State &state)
{
    const AttributedString text = longRichProse(int(state.range(0)), runsPerLink);
    typeInParagraphEdit(state, text);
    state.counters["links"] = double(linkCount(text));
}
BENCHMARK(BM_TypeInLongParagraphLinks)->Arg(bench::benchSize(1000000, 20000))->Unit(benchmark::kMillisecond);

// The plain edit's save of its whole text: its characters, its character formats and, for each fragment, its
// position, length and format, written to a buffer; our side stores the characters and their runs.
qsizetype savedPlainTextSize(const QTextDocument &document)
{
    QByteArray saved;
    QDataStream stream(&saved, QIODevice::WriteOnly);
    stream << document.toRawText();
    for (const QTextFormat &format : document.allFormats())
        stream << format;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            stream << piece.position() << piece.length() << piece.charFormatIndex();
        }
    }
    return saved.size();
}

// The same text in a plain document: bold and regular character formats of Qt's own.
void writePlainRichText(const AttributedString &text, QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const auto &[range, attributes] : text.runs()) {
        QTextCharFormat format;
        format.setFontFamilies({QStringLiteral("DejaVu Sans")});
        format.setFontPointSize(13);
        format.setFontWeight(attributes.font() && attributes.font()->weight() == FontWeight::bold ? QFont::Bold
                                                                                                  : QFont::Normal);
        if (const std::optional<QString> href = attributes.link()) {
            format.setAnchor(true);
            format.setAnchorHref(*href);
        }
        cursor.insertText(text.string().mid(range.location, range.length), format);
    }
    cursor.endEditBlock();
}

// Types keys into the same text in a plain QTextEdit, each painted and the whole text saved.
void typeInPlainEdit(benchmark::State &state, const AttributedString &text)
{
    QTextDocument document;
    writePlainRichText(text, document);
    QTextEdit edit;
    edit.setDocument(&document);
    showWithCursorAtEnd(edit);
    PaintCounter counter(edit.viewport());
    qsizetype saved = 0;
    for (auto _ : state) {
        const bool painted = typeKeyUntilPainted(edit, counter);
        saved = savedPlainTextSize(document);
        if (!painted || saved <= text.length()) {
            state.SkipWithError("The key was not painted and saved.");
            break;
        }
    }
    state.counters["characters"] = double(document.characterCount() - 1);
    state.counters["runs"] = double(text.runs().size());
}

void BM_TypeInLongParagraphPlain(benchmark::State &state)
{
    typeInPlainEdit(state, longRichProse(int(state.range(0))));
}
BENCHMARK(BM_TypeInLongParagraphPlain)->Arg(bench::benchSize(4000000, 20000))->Unit(benchmark::kMillisecond);

void BM_TypeInLongParagraphLinksPlain(benchmark::State &state)
{
    const AttributedString text = longRichProse(int(state.range(0)), runsPerLink);
    typeInPlainEdit(state, text);
    state.counters["links"] = double(linkCount(text));
}
BENCHMARK(BM_TypeInLongParagraphLinksPlain)->Arg(bench::benchSize(1000000, 20000))->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qw
