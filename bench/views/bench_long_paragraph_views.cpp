// A page whose one paragraph holds 4,000,000 characters of prose (pasted plain text stays under the 8 Mi
// characters a paste takes): the page view built, laid out at 900 x 700 and rendered once, its spelling
// marks found and drawn (one word in about forty is a Latin name no dictionary holds), within 3x the same
// text in one plain QTextEdit laid out and rendered. Both count `characters`; ours also `marks`.
// A profiler started paused (QW_PROFILER_CONTROL, see bench/README.md) records the timed rounds alone.

#include "BenchSupport.h"
#include "GeneratedDocument.h"

#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/text/AttributedString.h"
#include "structure/PageView.h"
#include "text/ParagraphTextEdit.h"
#include "text/SpellingMarks.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

#include <QImage>
#include <QTextEdit>

#include <benchmark/benchmark.h>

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

} // namespace
} // namespace qw
