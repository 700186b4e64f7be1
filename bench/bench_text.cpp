// Typing into and laying out a 3,000-character paragraph with four exclusion rectangles, against plain
// QTextEdit and Qt's own layout as the floor.

#include "model/DocumentModel.h"
#include "model/Paragraph.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
#include "text/ExclusionTextLayout.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"

#include <QApplication>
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

void typeOneCharacter(QTextEdit &edit)
{
    edit.insertPlainText(QStringLiteral("x"));
    QTextCursor cursor = edit.textCursor();
    cursor.deletePreviousChar();
    edit.setTextCursor(cursor);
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
    edit.resize(400, 2000);
    controller.document()->exclusionLayout()->setExclusionRects(fourExclusions);
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(int(state.range(0)) / 2);
    edit.setTextCursor(cursor);
    for (auto _ : state)
        typeOneCharacter(edit);
    undoManager.removeAllActions();
}
BENCHMARK(BM_TypeCharacter)->Arg(3000);

void BM_TypeCharacterPlain(benchmark::State &state)
{
    QTextDocument document;
    paragraphText(int(state.range(0))).writeTo(document);
    QTextEdit edit;
    edit.setDocument(&document);
    edit.resize(400, 2000);
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(int(state.range(0)) / 2);
    edit.setTextCursor(cursor);
    for (auto _ : state)
        typeOneCharacter(edit);
}
BENCHMARK(BM_TypeCharacterPlain)->Arg(3000);

void BM_LayoutParagraph(benchmark::State &state)
{
    ParagraphTextDocument document;
    document.setPageSize(QSizeF(400, -1));
    document.exclusionLayout()->setExclusionRects(fourExclusions);
    document.loadStoredText(paragraphText(int(state.range(0))));
    for (auto _ : state) {
        // A new page width lays the whole text out again.
        document.setPageSize(QSizeF(state.iterations() % 2 ? 400 : 401, -1));
        benchmark::DoNotOptimize(document.exclusionLayout()->documentSize());
    }
}
BENCHMARK(BM_LayoutParagraph)->Arg(3000);

void BM_LayoutParagraphPlain(benchmark::State &state)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    paragraphText(int(state.range(0))).writeTo(document);
    for (auto _ : state) {
        document.setPageSize(QSizeF(state.iterations() % 2 ? 400 : 401, -1));
        benchmark::DoNotOptimize(document.documentLayout()->documentSize());
    }
}
BENCHMARK(BM_LayoutParagraphPlain)->Arg(3000);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
