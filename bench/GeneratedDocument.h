#pragma once

// What the whole-document benchmarks share: a generated study document written through the program's
// own objects, a temporary folder for the process, and the rounds that measure work in a fresh child
// process (its seconds and resident sizes, free of what the benchmark process itself holds).

#include "app/QuirewrightDocument.h"
#include "platform/text/TextRange.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace qw {

// The outline and contents of a generated document. Each paragraph holds about `textLength`
// characters of English-like words ("the" among them often) in the new-text font and style, with one
// bold and one italic word; every `noteEvery`-th paragraph has a note (none when 0), every
// `figureEvery`-th a figure (a PNG of `figureSize`), every `tableEvery`-th a table of 10 x 10 cells
// (none of a kind whose number is 0).
struct GeneratedDocumentShape
{
    int sections = 1;
    int chaptersPerSection = 1;
    int pagesPerChapter = 10;
    int paragraphsPerPage = 25;
    int noteEvery = 0;
    int figureEvery = 100;
    int tableEvery = 250;
    QSize figureSize{32, 24};
    unsigned seed = 1;
    int textLength = 600;
};

// Whether the paragraph of that number (counted through the document from 0) gets a figure, a table:
// every `figureEvery`-th from the sixth on (every one when 1), every `tableEvery`-th from the eighth on
// (from the second when `tableEvery` is 6).
bool holdsGeneratedFigure(const GeneratedDocumentShape &shape, int paragraphIndex);
bool holdsGeneratedTable(const GeneratedDocumentShape &shape, int paragraphIndex);

// The header and cell values of the generated table of the paragraph of that number, row by row, the
// header first.
QList<QStringList> generatedTableValues(int paragraphIndex);

// The whole-document benchmark document of `paragraphs` paragraphs: 25 paragraphs a page, 10 pages a
// chapter, 20 sections at 50,000 paragraphs and 2 below; every 10th paragraph has a note, every 100th a
// small figure, every 250th a table.
GeneratedDocumentShape paragraphsDocumentShape(int paragraphs);

// The word the generated texts hold most often, for searches that find many hits.
QString generatedCommonWord();

// About `length` characters of generated sentences.
QString generatedWords(std::mt19937 &random, int length);

// The range of the `ordinal`-th word of `text` (the last one when there are fewer).
TextRange generatedWordRange(const QString &text, int ordinal);

// Replaces the outline of a new, connected document with a generated one; returns the UTF-8 bytes of
// every text a user would have written (titles, paragraph and note texts, cell values).
qint64 fillGeneratedDocument(QuirewrightDocument &document, const GeneratedDocumentShape &shape);

// Creates the package at `package` and writes a generated document into it; returns its text bytes.
qint64 writeGeneratedPackage(const QString &package, const GeneratedDocumentShape &shape);

// A path inside the temporary folder this process keeps for fixtures, working copies and settings.
QString inBenchmarkFolder(const QString &name);
QString benchmarkWorkingCopyBase();
QString storeOfPackage(const QString &package);
void drainEvents();
// This process's resident size now (VmRSS), in kB.
double residentKilobytes();

// Tells a profiler that records only on command (`perf record -D -1 --control fifo:FIFO`) to record
// (`enable\n`) or stop (`disable\n`), when QW_PROFILER_CONTROL names its control FIFO, so that a profile
// holds the measured work alone.
void commandProfiler(const char *command);

std::unique_ptr<QuirewrightDocument> openBenchmarkDocument(const QString &package);
void closeBenchmarkDocument(std::unique_ptr<QuirewrightDocument> document);

// The child's part of a measured round: opens `package`, times `work` on it and prints the seconds,
// the resident size before the work, the peak resident size (kB) and the main thread's processor
// seconds in the work for `runChildRounds`.
int measureInChild(const QString &package, const std::function<void(QuirewrightDocument &)> &work);

// One fresh process per round, started on this executable with `arguments`; the round's time is the
// child's own, and the counters rss_open_mb and peak_rss_mb hold its resident sizes, main_busy_pct the
// share of the rounds' time in which the child's main thread ran.
// Gives each round's seconds.
std::vector<double> runChildRounds(benchmark::State &state, const QStringList &arguments);

// The body of a benchmark executable's main: sets the process up (offscreen, settings and Trash in the
// temporary folder), lets `runChildRole` answer the command lines of child processes (an exit code for
// one it knows), and otherwise runs the benchmarks.
using ChildRole = std::function<std::optional<int>(const QStringList &arguments)>;
int benchmarkMain(int argc, char **argv, const ChildRole &runChildRole);

} // namespace qw
