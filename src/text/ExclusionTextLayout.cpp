#include "text/ExclusionTextLayout.h"

#include "platform/text/AttributedString.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>
#include <cmath>
#include <limits>
#include <optional>

namespace qw {

namespace {

// Wider than any page; used when the document has no page width.
constexpr qreal unboundedTextWidth = 1.0e7;
// How far below what is drawn a lazy pass lays out, so that scrolling a little finds the lines ready.
constexpr qreal drawAheadDepth = 1000.0;
// How much text one step of the background layout takes, a few milliseconds' work.
constexpr int backgroundStepCharacters = 16000;

struct FreeInterval
{
    qreal left = 0.0;
    qreal right = 0.0;
    qreal width() const { return right - left; }
};

// A row has few free intervals: they stay on the stack, as the row's lines are placed one by one.
using FreeIntervals = QVarLengthArray<FreeInterval, 4>;

// [left, right] less the horizontal extents of the rectangles that meet the span top..bottom, left to right
// (whatever order they are taken out in).
FreeIntervals freeIntervals(qreal left, qreal right, qreal top, qreal bottom, const ExclusionIndex &exclusions)
{
    FreeIntervals intervals{{left, right}};
    exclusions.forEachMeeting(top, bottom, [&intervals](const QRectF &rect) {
        FreeIntervals remaining;
        for (const FreeInterval &interval : intervals) {
            if (rect.right() <= interval.left || rect.left() >= interval.right) {
                remaining.push_back(interval);
                continue;
            }
            if (rect.left() > interval.left)
                remaining.push_back({interval.left, rect.left()});
            if (rect.right() < interval.right)
                remaining.push_back({rect.right(), interval.right});
        }
        intervals = std::move(remaining);
    });
    return intervals;
}

// The lowest top edge below which a rectangle meeting the span stops blocking; none when none meets it.
std::optional<qreal> nextFreeTop(qreal top, qreal bottom, const ExclusionIndex &exclusions)
{
    std::optional<qreal> next;
    exclusions.forEachMeeting(top, bottom, [&next](const QRectF &rect) {
        next = next ? std::min(*next, rect.bottom()) : rect.bottom();
    });
    return next;
}

qreal naturalLineHeight(const QTextLine &line)
{
    return line.ascent() + line.descent() + line.leading();
}

qreal lineBoxHeight(const QTextLine &line, const ParagraphStyle &style)
{
    qreal height = naturalLineHeight(line);
    if (style.lineHeightMultiple > 0.0)
        height *= style.lineHeightMultiple;
    if (style.minimumLineHeight > 0.0)
        height = std::max(height, style.minimumLineHeight);
    if (style.maximumLineHeight > 0.0)
        height = std::min(height, style.maximumLineHeight);
    return height;
}

// Breaks the line at `width` unless it was last broken at that width: QTextLine::setLineWidth breaks the
// line again on every call, and the result depends on the width alone. Most lines are first broken at the
// row's whole width to see whether they take a height, and then placed in a free interval as wide.
void breakLineAt(QTextLine &line, qreal width, std::optional<qreal> &brokenAt)
{
    if (brokenAt == width)
        return;
    line.setLineWidth(width);
    brokenAt = width;
}

// Whether the line, as wide as `width`, holds nothing with a height: only item placeholders, which leave the
// room of their items to the exclusions.
bool takesNoHeight(QTextLine &line, qreal width, const ParagraphStyle &style, std::optional<qreal> &brokenAt)
{
    breakLineAt(line, width, brokenAt);
    return naturalLineHeight(line) <= 0.0 && lineBoxHeight(line, style) <= 0.0;
}

QRectF lineRect(const QTextLayout &layout, const QTextLine &line)
{
    return line.rect().translated(layout.position());
}

// Starts laying out the block's lines and returns its first line. QTextLayout::beginLayout() drops the
// shaped glyphs and shapes the whole block again; where only the width or the exclusions changed since
// the block was last laid out, the glyphs still hold and clearLayout() keeps them (the cache is on), so
// the lines are broken again without shaping. Asking for a cursor position itemizes the block again
// where Qt has dropped its layout data meanwhile; a Qt that refuses a line outside beginLayout() gets
// the usual start.
QTextLine startLayout(QTextLayout &layout, bool keepShaping)
{
    if (keepShaping) {
        layout.nextCursorPosition(0);
        layout.clearLayout();
        if (QTextLine first = layout.createLine(); first.isValid())
            return first;
    }
    layout.beginLayout();
    return layout.createLine();
}

// One tile of a wavy underline, `amplitude` high on either side of its middle line and as long as a whole
// number of waves, drawn with a pen `penWidth` wide, to be repeated along the underline: the wave Qt draws
// for a spell-check underline. Tiles are kept in the pixmap cache, one per look.
QPixmap wavyUnderlineTile(qreal amplitude, qreal penWidth, const QColor &color)
{
    const qreal radius = std::max<qreal>(1.0, amplitude);
    const QString key = QStringLiteral("qw-wavy-underline-%1-%2-%3").arg(color.name(QColor::HexArgb)).arg(radius).arg(penWidth);
    QPixmap tile;
    if (QPixmapCache::find(key, &tile))
        return tile;
    const qreal halfWave = std::max<qreal>(2.0, radius * 1.61803399);
    const int length = int(std::ceil(100.0 / (2.0 * halfWave)) * 2.0 * halfWave);
    const qreal crest = std::floor(radius * 2.0) / 2.0;
    QPainterPath wave;
    qreal x = 0.0;
    for (qreal y = crest; x < length; y = -y) {
        x += halfWave;
        wave.quadTo(x - halfWave / 2.0, -y, x, 0.0);
    }
    tile = QPixmap(length, int(crest * 2.0));
    tile.fill(Qt::transparent);
    {
        QPainter painter(&tile);
        QPen pen(color, std::min(penWidth, 0.8 * crest));
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0.0, crest);
        painter.drawPath(wave);
    }
    QPixmapCache::insert(key, tile);
    return tile;
}

// Where a wavy underline goes in text of one font: below the baseline by the font's underline position
// (at least its line width), no deeper than its descent.
struct WavyUnderlineMetrics
{
    qreal amplitude = 1.0;
    qreal penWidth = 1.0;
    qreal depth = 1.0;

    explicit WavyUnderlineMetrics(const QFont &font)
    {
        const QFontMetricsF metrics(font);
        const qreal room = metrics.descent() - 1.0;
        penWidth = metrics.lineWidth();
        amplitude = std::min(std::max(metrics.underlinePos(), penWidth), room / 2.0);
        depth = std::floor(room);
    }
};

qreal baselineOf(const QTextLine &line)
{
    return line.y() + line.ascent() + (line.leadingIncluded() ? std::max<qreal>(0.0, line.leading()) : 0.0);
}

} // namespace

// Where the next line of a block goes: the row being filled and the paragraph's metrics.
struct ExclusionTextLayout::Row
{
    ParagraphStyle style;
    const ExclusionIndex *exclusions = nullptr;
    qreal width = 0.0;
    bool rightToLeft = false;
    bool firstLine = true;
    qreal top = 0.0;
    qreal height = 0.0;    // the tallest line box placed in the row; 0 while the row is empty
    qreal usedUntil = 0.0; // the trailing end of the last interval used in the row
    qreal estimate = 0.0;  // a first guess of a line's height

    void startNextRow()
    {
        top += height + style.lineSpacing;
        height = 0.0;
    }
};

ExclusionTextLayout::ExclusionTextLayout(QTextDocument *document)
    : QAbstractTextDocumentLayout(document), backgroundLayout_(this, [this] { layOutInBackground(); })
{
}

void ExclusionTextLayout::setExclusionRects(const QList<QRectF> &rects)
{
    if (rects == exclusionRects_)
        return;
    exclusionRects_ = rects;
    exclusionIndex_ = ExclusionIndex(rects);
    if (suspended_) {
        stale_ = true;
        return;
    }
    markPending(0, 0, false, true, false);
}

void ExclusionTextLayout::setWavyUnderlines(WavyUnderlines underlines)
{
    wavyUnderlines_ = std::move(underlines);
    emit update(QRectF(0.0, 0.0, unboundedTextWidth, unboundedTextWidth));
}

void ExclusionTextLayout::setSuspended(bool suspended)
{
    suspended_ = suspended;
    if (!suspended_ && stale_)
        markPending(0, 0, false, true, true);
}

qreal ExclusionTextLayout::textWidth() const
{
    const qreal width = document()->pageSize().width();
    return width > 0.0 ? width : unboundedTextWidth;
}

ExclusionTextLayout::DocumentSettings ExclusionTextLayout::documentSettings() const
{
    const QTextOption option = document()->defaultTextOption();
    return {document()->pageSize().width(), document()->defaultFont(), option.flags(), option.tabStopDistance(),
            document()->useDesignMetrics()};
}

void ExclusionTextLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // A new page size, default font or text option reaches the layout as a change of the whole document;
    // the text itself is unchanged. Qt sends it again for a setting set to the value it had (QTextEdit
    // sets its page width on every resize): that changes nothing.
    const bool settingsChange = from == 0 && charsRemoved == 0 && charsAdded == document()->characterCount();
    const DocumentSettings settings = documentSettings();
    const DocumentSettings lastSeen = std::exchange(lastSeenSettings_, settings);
    if (settingsChange && settings == lastSeen)
        return;
    const bool pageSizeOnly = settingsChange && settings.withPageWidth(lastSeen.pageWidth) == lastSeen;
    if (suspended_) {
        stale_ = true;
        return;
    }
    const bool everything = stale_ || pageSizeOnly || textWidth() != laidOutWidth_;
    const int first = everything ? 0 : document()->findBlock(from).blockNumber();
    const bool contentChanged = !pageSizeOnly || stale_;
    // The blocks after one edit stand where they stood, or moved by as many blocks as it added.
    markPending(std::max(0, first), from + charsAdded, !everything, contentChanged, contentChanged,
                !settingsChange && !everything);
}

void ExclusionTextLayout::markPending(int firstBlockNumber, int lastChangedPosition, bool stopWhenSettled,
                                      bool contentChanged, bool textChanged, bool onlyTextEdited)
{
    measure_.reset();
    if (pending_) {
        // Positions recorded before the later change may have moved: lay out everything from the
        // earlier block instead of stopping early.
        pending_->firstBlockNumber = std::min(pending_->firstBlockNumber, firstBlockNumber);
        pending_->stopWhenSettled = false;
        pending_->contentChanged = pending_->contentChanged || contentChanged;
        pending_->textChanged = pending_->textChanged || textChanged;
        pending_->onlyTextEdited = pending_->onlyTextEdited && onlyTextEdited;
    } else {
        pending_ = PendingLayout{firstBlockNumber, lastChangedPosition, stopWhenSettled, contentChanged, textChanged,
                                 onlyTextEdited};
    }
    // Until the text is first drawn, layout waits for a query: a view that is being built or printed
    // asks when it knows its width. Text on screen is laid out when the event loop turns, so that its
    // editor hears of the new size and repaints even when no code asks.
    if (flushScheduled_ || !drawn_)
        return;
    flushScheduled_ = true;
    QMetaObject::invokeMethod(this, [this] {
        flushScheduled_ = false;
        ensureLaidOut();
    }, Qt::QueuedConnection);
}

void ExclusionTextLayout::ensureLaidOut() const
{
    if (!pending_ || suspended_)
        return;
    const PendingLayout pending = *pending_;
    auto *self = const_cast<ExclusionTextLayout *>(this);
    self->pending_.reset();
    const bool unchanged = !pending.contentChanged && textWidth() == laidOutWidth_ && !blocks_.empty();
    if (!unchanged)
        self->layOutFrom(pending.firstBlockNumber, pending.lastChangedPosition, pending.stopWhenSettled,
                         !pending.textChanged, Reach{-1, shownBottom_, eagerCharacters}, pending.onlyTextEdited);
}

void ExclusionTextLayout::ensureLaidOutAt(int position) const
{
    const int last = std::clamp(position, 0, document()->characterCount() - 1);
    layOutDownTo(Reach{document()->findBlock(last).blockNumber(), 0.0, 0});
}

void ExclusionTextLayout::setLaysOutLazily(bool lazily)
{
    lazy_ = lazily;
}

bool ExclusionTextLayout::laysOutLazilyNow() const
{
    return lazy_ && exclusionRects_.isEmpty();
}

int ExclusionTextLayout::laidOutLength() const
{
    if (exactBlocks_ >= document()->blockCount())
        return document()->characterCount();
    return document()->findBlockByNumber(exactBlocks_).position();
}

bool ExclusionTextLayout::isLaidOutInFull() const
{
    return !pending_ && exactBlocks_ >= document()->blockCount() && (!measure_ || measure_->complete);
}

bool ExclusionTextLayout::reaches(const Reach &reach) const
{
    if (exactBlocks_ >= int(blocks_.size()))
        return true;
    return exactBlocks_ > reach.blockNumber && exactBlocks_ > 0 && blocks_[size_t(exactBlocks_ - 1)].bottom >= reach.bottom;
}

void ExclusionTextLayout::layOutDownTo(Reach reach) const
{
    ensureLaidOut();
    if (suspended_ || reaches(reach))
        return;
    auto *self = const_cast<ExclusionTextLayout *>(this);
    self->layOutFrom(exactBlocks_, 0, false, true, reach);
}

void ExclusionTextLayout::layOutFrom(int firstBlockNumber, int lastChangedPosition, bool stopWhenSettled,
                                     bool textUnchanged, Reach reach, bool onlyTextEdited)
{
    const qreal oldHeight = height_;
    const std::vector<BlockBox> old = blocks_;
    const int oldExact = std::min(exactBlocks_, int(old.size()));
    blocks_.resize(size_t(document()->blockCount()));
    const int blocksAdded = int(blocks_.size()) - int(old.size());
    const bool lazily = laysOutLazilyNow();
    // Blocks past the laid-out ones hold no lines to keep: laying out starts at the first of them at the latest.
    firstBlockNumber = std::max(0, std::min({firstBlockNumber, int(blocks_.size()) - 1, oldExact}));
    qreal y = firstBlockNumber > 0 ? blocks_[size_t(firstBlockNumber - 1)].bottom : 0.0;
    const qreal changedTop = y;
    int number = firstBlockNumber;
    int laidOutCharacters = 0;
    exactBlocks_ = int(blocks_.size());
    for (QTextBlock block = document()->findBlockByNumber(firstBlockNumber); block.isValid();
         block = block.next(), ++number) {
        const int oldNumber = number - blocksAdded;
        const bool pastEdit = stopWhenSettled && block.position() > lastChangedPosition && oldNumber >= 0
                              && oldNumber < oldExact;
        // A block past the edit that starts where it started before lands where it was, and so does the rest.
        if (pastEdit && blocksAdded == 0 && old[size_t(number)].start == y) {
            y = old.back().bottom;
            exactBlocks_ = oldExact;
            break;
        }
        // Without rectangles to flow around, the blocks past the edit keep their lines wherever they stand.
        if (pastEdit && lazily) {
            y = moveBlocks(number, oldNumber, y, old, oldExact);
            exactBlocks_ = oldExact + blocksAdded;
            break;
        }
        if (lazily && number > reach.blockNumber && y >= reach.bottom && laidOutCharacters >= reach.characters) {
            estimatedBlocksChanged_ = estimatedBlocksChanged_ || !textUnchanged || blocksAdded != 0;
            exactBlocks_ = number;
            y = estimateFrom(number, y);
            break;
        }
        blocks_[size_t(number)].start = y;
        const bool keepsStyle = textUnchanged && (number < oldExact || !estimatedBlocksChanged_);
        y = layOutBlock(block, y, keepsStyle, textWidth());
        laidOutCharacters += block.length();
    }
    if (exactBlocks_ >= int(blocks_.size()))
        estimatedBlocksChanged_ = false;
    height_ = blocks_.empty() ? 0.0 : blocks_.back().bottom;
    laidOutWidth_ = textWidth();
    stale_ = false;
    QRectF changedArea;
    if (onlyTextEdited) {
        changedArea = changedLinesArea(old, firstBlockNumber, number);
        // Blocks moved or estimated past the edit stand elsewhere from where they stood: all below them changed.
        if (!changedArea.isNull() && number < int(blocks_.size()) && blocks_[size_t(number)].start != old[size_t(number)].start)
            changedArea = QRectF();
    }
    finishLayout(changedTop, oldHeight, changedArea);
    if (exactBlocks_ < int(blocks_.size()))
        estimated_ = true;
    if (estimated_)
        backgroundLayout_.schedule();
}

qreal ExclusionTextLayout::moveBlocks(int firstBlockNumber, int oldNumber, qreal y, const std::vector<BlockBox> &old,
                                      int oldExact)
{
    const qreal shift = y - old[size_t(oldNumber)].start;
    int number = firstBlockNumber;
    for (QTextBlock block = document()->findBlockByNumber(firstBlockNumber); block.isValid();
         block = block.next(), ++number, ++oldNumber) {
        BlockBox box = old[size_t(oldNumber)];
        box.start += shift;
        box.top += shift;
        box.bottom += shift;
        blocks_[size_t(number)] = box;
        if (oldNumber < oldExact && shift != 0.0)
            block.layout()->setPosition(QPointF(0.0, box.top));
    }
    return blocks_.empty() ? y : blocks_.back().bottom;
}

ExclusionTextLayout::LineEstimate ExclusionTextLayout::lineEstimate() const
{
    // What the blocks laid out tell: how high a line is, how wide a character, how much of a line's width
    // text fills before it breaks.
    const int firstBlockNumber = std::min(exactBlocks_, int(blocks_.size()));
    int lines = 0;
    int fullLines = 0;
    int characters = 0;
    qreal height = 0.0;
    qreal fullWidth = 0.0;
    qreal naturalWidth = 0.0;
    int number = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && number < firstBlockNumber;
         block = block.next(), ++number) {
        const BlockBox &box = blocks_[size_t(number)];
        lines += box.lineCount;
        fullLines += box.fullLineCount;
        fullWidth += box.fullLineWidth;
        naturalWidth += box.naturalWidth;
        height += box.bottom - box.start;
        characters += block.length();
    }
    const QFontMetricsF metrics(document()->defaultFont());
    const qreal pageLineWidth = std::max(1.0, textWidth() - 2.0 * lineFragmentPadding);
    const qreal lineHeight = lines > 0 ? height / lines : metrics.lineSpacing();
    const qreal characterWidth = characters > 0 ? naturalWidth / characters : metrics.averageCharWidth();
    const qreal filledWidth = fullLines > 0 ? fullWidth / fullLines : pageLineWidth;
    return {lineHeight, characterWidth, filledWidth / pageLineWidth};
}

qreal ExclusionTextLayout::LineEstimate::heightOf(int characters, qreal lineWidth) const
{
    const qreal filledWidth = std::max(1.0, filledShare * (lineWidth - 2.0 * lineFragmentPadding));
    return std::max(1.0, std::ceil(characters * characterWidth / filledWidth)) * lineHeight;
}

qreal ExclusionTextLayout::estimateFrom(int firstBlockNumber, qreal y)
{
    const LineEstimate estimate = lineEstimate();
    const qreal width = textWidth();
    // The blocks are counted along: asking a block for its number searches the document's block tree.
    size_t number = size_t(firstBlockNumber);
    for (QTextBlock block = document()->findBlockByNumber(firstBlockNumber); block.isValid(); block = block.next(), ++number) {
        // Lines left from an earlier layout would place a caret moved into the block by the text cursor:
        // without lines, Qt asks for the block's rectangle first, which lays it out.
        if (block.layout()->lineCount() > 0)
            block.layout()->clearLayout();
        BlockBox &box = blocks_[number];
        box.lines.clear();
        box.start = y;
        box.top = y;
        box.bottom = y + estimate.heightOf(block.length(), width);
        y = box.bottom;
    }
    return y;
}

void ExclusionTextLayout::layOutInBackground()
{
    // A suspended layout, or one with a change waiting, goes on from the pass that lays that out.
    if (suspended_ || pending_)
        return;
    if (exactBlocks_ < int(blocks_.size()))
        layOutFrom(exactBlocks_, 0, false, true, Reach{-1, 0.0, backgroundStepCharacters});
    else if (measure_ && !measure_->complete)
        measureNextBlocks(backgroundStepCharacters);
    if (!isLaidOutInFull())
        backgroundLayout_.schedule();
    else if (std::exchange(estimated_, false))
        emit laidOutInFull();
}

void ExclusionTextLayout::measureNextBlocks(int characters)
{
    Measure &measure = *measure_;
    const qreal shownWidth = textWidth();
    int measured = 0;
    QTextBlock block = document()->findBlockByNumber(measure.nextBlockNumber);
    for (; block.isValid() && measured < characters; block = block.next(), ++measure.nextBlockNumber) {
        // Every block is laid out exactly before a measure goes on, so the block's line signatures hold: laid
        // out at the measure's width and back, its lines come out as they were and keep them.
        BlockBox shown = blocks_[size_t(measure.nextBlockNumber)];
        measure.nextStart = layOutBlock(block, measure.nextStart, true, measure.width, true);
        const QTextLayout *layout = block.layout();
        for (int index = 0; index < layout->lineCount(); ++index) {
            const QRectF rect = layout->lineAt(index).naturalTextRect().translated(layout->position());
            measure.used = measure.used.isNull() ? rect : measure.used.united(rect);
        }
        // Laid out again as it is shown: its lines come out as they were.
        const qreal shownStart = shown.start;
        blocks_[size_t(measure.nextBlockNumber)] = std::move(shown);
        layOutBlock(block, shownStart, true, shownWidth, true);
        measured += block.length();
    }
    measure.complete = !block.isValid();
    if (measure.complete) {
        measure.shownWidth = shownWidth;
        measure.shownHeight = height_;
        lastCompleteMeasure_ = measure;
    }
}

QRectF ExclusionTextLayout::estimatedMeasure(qreal width) const
{
    // The last exact measure at that width, grown or shrunk as the text shown since, while the text is shown
    // at the width it was then: a new page width changes the shown height without a change of the text.
    if (lastCompleteMeasure_ && lastCompleteMeasure_->width == width && lastCompleteMeasure_->shownWidth == textWidth()) {
        QRectF used = lastCompleteMeasure_->used;
        used.setBottom(std::max(used.top(), used.bottom() + height_ - lastCompleteMeasure_->shownHeight));
        return used;
    }
    // Else the lines laid out so far tell how many lines each block takes at that width.
    QRectF used = usedRect();
    const LineEstimate estimate = lineEstimate();
    qreal height = 0.0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        height += estimate.heightOf(block.length(), width);
    used.setBottom(used.top() + height);
    used.setRight(std::min(used.right(), width));
    return used;
}

QRectF ExclusionTextLayout::lazyMeasure(qreal width)
{
    ensureLaidOut();
    if (measure_ && measure_->width == width && measure_->complete)
        return measure_->used;
    if (!measure_ || measure_->width != width)
        measure_ = Measure{width, 0, 0.0, QRectF(), false, 0.0, 0.0};
    estimated_ = true;
    backgroundLayout_.schedule();
    return estimatedMeasure(width);
}

void ExclusionTextLayout::finishLayout(qreal changedTop, qreal oldHeight, const QRectF &changedArea)
{
    if (measuring_)
        return;
    // Edits that cancel out (a character typed and deleted before the layout) leave every line as it was:
    // nothing moved, so nothing is announced (an empty area would make QTextEdit repaint everything).
    if (changedArea.isNull())
        emit update(QRectF(0.0, changedTop, unboundedTextWidth, unboundedTextWidth));
    else if (!changedArea.isEmpty())
        emit update(changedArea);
    if (height_ != oldHeight)
        emit documentSizeChanged(documentSize());
}

QRectF ExclusionTextLayout::changedLinesArea(const std::vector<BlockBox> &old, int first, int last) const
{
    if (old.size() != blocks_.size())
        return {};
    // A glyph or a wavy underline may reach a pixel past its line.
    const auto strip = [](const QRectF &line) {
        return QRectF(0.0, line.top() - 1.0, unboundedTextWidth, line.height() + 2.0);
    };
    QRectF area(0.0, 0.0, unboundedTextWidth, 0.0);
    const auto takeIn = [&area](const QRectF &rect) {
        area = area.height() > 0.0 ? area.united(rect) : rect;
    };
    for (size_t number = size_t(first); number < size_t(last); ++number) {
        const std::vector<LineSignature> &before = old[number].lines;
        const std::vector<LineSignature> &after = blocks_[number].lines;
        for (size_t index = 0; index < std::max(before.size(), after.size()); ++index) {
            if (index < before.size() && index < after.size() && before[index] == after[index])
                continue;
            if (index < before.size())
                takeIn(strip(before[index].rect));
            if (index < after.size())
                takeIn(strip(after[index].rect));
        }
    }
    return area;
}

qreal ExclusionTextLayout::layOutBlock(const QTextBlock &block, qreal top, bool textUnchanged, qreal width,
                                        bool keepSignatures)
{
    const QTextBlockFormat format = block.blockFormat();
    BlockBox &box = blocks_[size_t(block.blockNumber())];
    if (!textUnchanged || !box.style) {
        box.style = AttributedString::paragraphStyleOf(format).value_or(ParagraphStyle());
        box.lineEstimate = QFontMetricsF(block.charFormat().font()).lineSpacing();
    }
    Row row;
    row.style = *box.style;
    row.exclusions = &exclusionIndex_;
    row.width = width;
    row.rightToLeft = block.textDirection() == Qt::RightToLeft;
    row.top = top + row.style.paragraphSpacingBefore;
    row.estimate = box.lineEstimate;

    QTextLayout *layout = block.layout();
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(format.alignment());
    option.setTextDirection(row.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabs(format.tabPositions());
    // The glyphs are shaped in the text's direction, and justifying a line changes its glyphs' advances:
    // neither can be kept when the lines break elsewhere.
    const bool keepShaping = textUnchanged && layout->textOption().textDirection() == option.textDirection()
                             && (format.alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignJustify;
    layout->setTextOption(option);
    layout->setCacheEnabled(true);

    const qreal blockTop = row.top;
    layout->setPosition(QPointF(0.0, blockTop));
    for (QTextLine line = startLayout(*layout, keepShaping); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        placeLine(line, row, blockTop);
    }
    layout->endLayout();
    if (!keepSignatures)
        box.lines = lineSignatures(block);

    box.lineCount = layout->lineCount();
    box.fullLineCount = std::max(0, box.lineCount - 1);
    box.fullLineWidth = 0.0;
    box.naturalWidth = 0.0;
    for (int index = 0; index < box.lineCount; ++index) {
        const qreal lineWidth = layout->lineAt(index).naturalTextWidth();
        box.naturalWidth += lineWidth;
        if (index + 1 < box.lineCount)
            box.fullLineWidth += lineWidth;
    }
    box.top = blockTop;
    box.bottom = row.top + row.height + (row.height > 0.0 ? row.style.lineSpacing : 0.0) + row.style.paragraphSpacing;
    return box.bottom;
}

std::vector<ExclusionTextLayout::LineSignature> ExclusionTextLayout::lineSignatures(const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    const int blockStart = block.position();
    // Text an input method is composing stands in the lines but not in the block's text.
    QString text = block.text();
    if (!layout->preeditAreaText().isEmpty())
        text.insert(layout->preeditAreaPosition(), layout->preeditAreaText());
    // The paragraph's format (alignment, tabs, direction) places the text within its lines.
    const size_t blockSeed = qHashMulti(0, block.blockFormatIndex(), layout->preeditAreaPosition(), layout->preeditAreaText());
    std::vector<LineSignature> lines;
    lines.reserve(size_t(layout->lineCount()));
    QTextBlock::iterator fragment = block.begin();
    for (int index = 0; index < layout->lineCount(); ++index) {
        const QTextLine line = layout->lineAt(index);
        const int start = line.textStart();
        const int end = start + line.textLength();
        size_t content = qHashMulti(blockSeed, QStringView(text).mid(start, line.textLength()));
        while (!fragment.atEnd() && fragment.fragment().position() + fragment.fragment().length() - blockStart <= start)
            ++fragment;
        for (QTextBlock::iterator each = fragment; !each.atEnd() && each.fragment().position() - blockStart < end; ++each)
            content = qHashMulti(content, std::max(0, each.fragment().position() - blockStart - start),
                                 each.fragment().charFormatIndex());
        const QRectF drawn = line.naturalTextRect();
        content = qHashMulti(content, drawn.left(), drawn.width());
        lines.push_back({lineRect(*layout, line), content});
    }
    return lines;
}

void ExclusionTextLayout::placeLine(QTextLine &line, Row &row, qreal blockTop) const
{
    const ParagraphStyle &style = row.style;
    const qreal indent = row.firstLine ? style.firstLineHeadIndent : style.headIndent;
    const qreal trailingEdge = style.tailIndent > 0.0 ? std::min(style.tailIndent, row.width) : row.width + style.tailIndent;
    qreal left = lineFragmentPadding + indent;
    qreal right = std::max(left + 1.0, trailingEdge - lineFragmentPadding);
    if (row.rightToLeft) {
        const qreal mirroredLeft = row.width - right;
        right = row.width - left;
        left = mirroredLeft;
    }
    const qreal narrowest = std::min(minimumLineWidth, right - left);

    // A line that takes no height stands where the row starts, whatever rooms of items meet it. An item
    // anchored in it stands on its line; pushed below that item, the line would take the item down with it,
    // come back up once the item had left, and so on without end.
    std::optional<qreal> brokenAt;
    if (row.height <= 0.0 && takesNoHeight(line, right - left, style, brokenAt)) {
        line.setPosition(QPointF(left, row.top - blockTop));
        row.usedUntil = row.rightToLeft ? left : right;
        row.firstLine = false;
        return;
    }

    qreal height = row.height > 0.0 ? row.height : row.estimate;
    for (int growth = 0;;) {
        FreeIntervals intervals = freeIntervals(left, right, row.top, row.top + height, *row.exclusions);
        if (row.rightToLeft)
            std::reverse(intervals.begin(), intervals.end());
        const auto fits = [&](const FreeInterval &interval) {
            const bool afterUsed = row.height <= 0.0
                                   || (row.rightToLeft ? interval.right <= row.usedUntil : interval.left >= row.usedUntil);
            return afterUsed && interval.width() >= narrowest;
        };
        const auto chosen = std::find_if(intervals.begin(), intervals.end(), fits);
        FreeInterval interval{left, right};
        if (chosen != intervals.end()) {
            interval = *chosen;
        } else if (row.height > 0.0) {
            row.startNextRow();
            height = row.estimate;
            continue;
        } else if (const std::optional<qreal> below = nextFreeTop(row.top, row.top + height, *row.exclusions)) {
            row.top = *below;
            continue;
        }

        breakLineAt(line, interval.width(), brokenAt);
        const qreal natural = naturalLineHeight(line);
        const qreal box = lineBoxHeight(line, style);
        // The text stands on the bottom of its box; a box lower than the text lets it reach above.
        const qreal spanTop = std::min(0.0, box - natural);
        const qreal needed = box - spanTop;
        if (needed > height + 0.001 && growth++ < 4) {
            height = needed;
            continue;
        }
        line.setPosition(QPointF(interval.left, row.top + box - natural - blockTop));
        row.height = std::max(row.height, box);
        row.usedUntil = row.rightToLeft ? interval.left : interval.right;
        row.firstLine = false;
        return;
    }
}

QSizeF ExclusionTextLayout::documentSize() const
{
    ensureLaidOut();
    return {document()->pageSize().width() > 0.0 ? document()->pageSize().width() : usedRect().right(), height_};
}

QRectF ExclusionTextLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (frame == document()->rootFrame())
        return {QPointF(0.0, 0.0), documentSize()};
    return {};
}

QRectF ExclusionTextLayout::blockBoundingRect(const QTextBlock &block) const
{
    const int number = block.blockNumber();
    layOutDownTo(Reach{number, 0.0, 0});
    if (number < 0 || size_t(number) >= blocks_.size())
        return {};
    const BlockBox &box = blocks_[size_t(number)];
    return {0.0, box.top, laidOutWidth_, box.bottom - box.top};
}

std::vector<ExclusionTextLayout::LineFragment> ExclusionTextLayout::lineFragments(const QRectF &area) const
{
    layOutDownTo(area.isNull() ? Reach{std::numeric_limits<int>::max(), 0.0, 0} : Reach{-1, area.bottom(), 0});
    std::vector<LineFragment> fragments;
    int number = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && number < exactBlocks_; block = block.next(), ++number) {
        const QTextLayout *layout = block.layout();
        for (int index = 0; layout && index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            const QRectF rect = lineRect(*layout, line);
            if (area.isNull() || rect.intersects(area))
                fragments.push_back({rect, block.position() + line.textStart()});
        }
    }
    return fragments;
}

QRectF ExclusionTextLayout::boundingRectForRange(int from, int to) const
{
    ensureLaidOutAt(std::max(from, to));
    QRectF bounds;
    for (QTextBlock block = document()->findBlock(std::max(0, from)); block.isValid() && block.position() < to;
         block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int index = 0; layout && index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            const int lineStart = block.position() + line.textStart();
            const int lineEnd = lineStart + line.textLength();
            const int start = std::max(from, lineStart);
            const int end = std::min(to, lineEnd);
            if (start > end || (start == end && from != to))
                continue;
            const qreal x1 = line.cursorToX(start - block.position());
            const qreal x2 = line.cursorToX(end - block.position());
            const QRectF rect(QPointF(std::min(x1, x2), line.y()), QPointF(std::max(x1, x2), line.y() + line.height()));
            bounds = bounds.united(rect.translated(layout->position()));
        }
    }
    return bounds;
}

QRectF ExclusionTextLayout::usedRect() const
{
    ensureLaidOut();
    QRectF used;
    int number = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && number < exactBlocks_; block = block.next(), ++number) {
        const QTextLayout *layout = block.layout();
        for (int index = 0; layout && index < layout->lineCount(); ++index) {
            const QRectF rect = layout->lineAt(index).naturalTextRect().translated(layout->position());
            used = used.isNull() ? rect : used.united(rect);
        }
    }
    // The blocks not laid out yet reach as far down as their estimated boxes.
    if (exactBlocks_ < int(blocks_.size()) && !used.isNull())
        used.setBottom(std::max(used.bottom(), height_));
    return used;
}

QRectF ExclusionTextLayout::usedRectAtWidth(qreal width)
{
    const QSizeF shown = document()->pageSize();
    if (width == shown.width())
        return usedRect();
    if (laysOutLazilyNow() && document()->characterCount() > eagerCharacters)
        return lazyMeasure(width);
    // Text not drawn yet is laid out for the page width when it is first drawn or asked.
    if (!drawn_) {
        document()->setPageSize(QSizeF(width, shown.height()));
        const QRectF used = usedRect();
        document()->setPageSize(shown);
        return used;
    }
    // What changed is laid out and announced first; the measure itself changes nothing shown.
    ensureLaidOut();
    measuring_ = true;
    document()->setPageSize(QSizeF(width, shown.height()));
    const QRectF used = usedRect();
    document()->setPageSize(shown);
    ensureLaidOut();
    measuring_ = false;
    return used;
}

int ExclusionTextLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    layOutDownTo(Reach{-1, point.y(), 0});
    int found = -1;
    qreal bestVertical = std::numeric_limits<qreal>::max();
    qreal bestHorizontal = std::numeric_limits<qreal>::max();
    int number = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && number < exactBlocks_; block = block.next(), ++number) {
        const QTextLayout *layout = block.layout();
        for (int index = 0; layout && index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            const QRectF rect = lineRect(*layout, line);
            const qreal vertical = std::max({0.0, rect.top() - point.y(), point.y() - rect.bottom()});
            const qreal horizontal = std::max({0.0, rect.left() - point.x(), point.x() - rect.right()});
            if (vertical > bestVertical || (vertical == bestVertical && horizontal >= bestHorizontal))
                continue;
            bestVertical = vertical;
            bestHorizontal = horizontal;
            found = block.position() + line.xToCursor(point.x() - layout->position().x());
        }
    }
    if (accuracy == Qt::ExactHit && (bestVertical > 0.0 || bestHorizontal > 0.0))
        return -1;
    return found;
}

void ExclusionTextLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (context.clip.isValid()) {
        shownBottom_ = context.clip.bottom() + drawAheadDepth;
        layOutDownTo(Reach{-1, context.clip.bottom(), 0});
    } else {
        layOutDownTo(Reach{std::numeric_limits<int>::max(), 0.0, 0});
    }
    drawn_ = true;
    const int cursorWidth = property("cursorWidth").isValid() ? property("cursorWidth").toInt() : 1;
    painter->save();
    painter->setPen(context.palette.color(QPalette::Text));
    // The first block reaching into the clip, found by bisection: the blocks stand top to bottom.
    const auto firstShown = context.clip.isValid()
                                ? std::partition_point(blocks_.begin(), blocks_.begin() + exactBlocks_,
                                                       [top = context.clip.top()](const BlockBox &box) { return box.bottom + 1.0 < top; })
                                : blocks_.begin();
    int number = int(firstShown - blocks_.begin());
    for (QTextBlock block = document()->findBlockByNumber(number); block.isValid() && number < exactBlocks_;
         block = block.next(), ++number) {
        QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            continue;
        const BlockBox &box = blocks_[size_t(number)];
        const QRectF bounds(-unboundedTextWidth, box.top - 1.0, 3.0 * unboundedTextWidth, box.bottom - box.top + 2.0);
        if (context.clip.isValid() && bounds.top() > context.clip.bottom())
            break;
        if (context.clip.isValid() && !bounds.intersects(context.clip))
            continue;

        const int blockStart = block.position();
        const int blockLength = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection &selection : context.selections) {
            const int start = selection.cursor.selectionStart() - blockStart;
            const int end = selection.cursor.selectionEnd() - blockStart;
            if (start < blockLength && end > 0 && end > start) {
                selections.append({start, end - start, selection.format});
            } else if (!selection.cursor.hasSelection() && selection.format.hasProperty(QTextFormat::FullWidthSelection)
                       && block.contains(selection.cursor.position())) {
                const QTextLine line = layout->lineForTextPosition(selection.cursor.position() - blockStart);
                selections.append({line.textStart(), line.textLength(), selection.format});
            }
        }
        if (selections.isEmpty() && context.clip.isValid())
            drawLinesMeetingClip(*painter, *layout, context.clip);
        else
            layout->draw(painter, QPointF(), selections, context.clip.isValid() ? context.clip : QRectF());
        drawWavyUnderlines(*painter, block, context.clip);

        const int cursor = context.cursorPosition;
        const bool cursorInBlock = cursor >= blockStart && cursor < blockStart + blockLength;
        const bool cursorInPreedit = cursor < -1 && !layout->preeditAreaText().isEmpty();
        if (cursorInBlock || cursorInPreedit) {
            const int position = cursorInPreedit ? layout->preeditAreaPosition() - (cursor + 2) : cursor - blockStart;
            layout->drawCursor(painter, QPointF(), position, cursorWidth);
        }
    }
    painter->restore();
}

void ExclusionTextLayout::drawLinesMeetingClip(QPainter &painter, const QTextLayout &layout, const QRectF &clip)
{
    // QTextLayout::draw starts at the last line wholly above its clip: on screen that line is clipped
    // away, but in a PDF its text stays, so a sheet held the line the sheet before ended with once more
    // (what search and copying read). Without selections it draws each of its lines as this does.
    const QPointF origin = layout.position();
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        const QRectF rect = line.rect().translated(origin);
        if (rect.bottom() > clip.top() && rect.top() < clip.bottom())
            line.draw(&painter, origin);
    }
}

void ExclusionTextLayout::drawWavyUnderlines(QPainter &painter, const QTextBlock &block, const QRectF &clip) const
{
    const QTextLayout *layout = block.layout();
    if (!wavyUnderlines_.rangesMeeting || !layout)
        return;
    // The lines being painted, and the part of the text they hold.
    const QPointF origin = layout->position();
    int firstLine = -1;
    int lastLine = -1;
    for (int index = 0; index < layout->lineCount(); ++index) {
        const QRectF rect = lineRect(*layout, layout->lineAt(index));
        if (clip.isValid() && (rect.bottom() < clip.top() || rect.top() > clip.bottom()))
            continue;
        firstLine = firstLine < 0 ? index : firstLine;
        lastLine = index;
    }
    if (firstLine < 0)
        return;
    const int blockStart = block.position();
    const QTextLine last = layout->lineAt(lastLine);
    const int paintedFrom = blockStart + layout->lineAt(firstLine).textStart();
    const int paintedTo = blockStart + last.textStart() + last.textLength();
    const std::vector<TextRange> ranges = wavyUnderlines_.rangesMeeting(paintedFrom, paintedTo);
    if (ranges.empty())
        return;

    painter.save();
    QTextBlock::iterator fragment = block.begin();
    int metricsFormat = -1;
    std::optional<WavyUnderlineMetrics> metrics;
    QPixmap tile;
    for (const TextRange &range : ranges) {
        const int start = std::max(range.location, paintedFrom) - blockStart;
        const int end = std::min(range.end(), paintedTo) - blockStart;
        // The underline takes the measures of the font the range starts in, as Qt's takes its text item's.
        while (!fragment.atEnd() && fragment.fragment().position() + fragment.fragment().length() <= blockStart + start)
            ++fragment;
        const int format = fragment.atEnd() ? block.charFormatIndex() : fragment.fragment().charFormatIndex();
        if (format != metricsFormat) {
            metricsFormat = format;
            const QTextCharFormat charFormat = document()->allFormats().value(format).toCharFormat();
            metrics.emplace(charFormat.font().resolve(document()->defaultFont()));
            tile = wavyUnderlineTile(metrics->amplitude, metrics->penWidth, wavyUnderlines_.color);
        }
        for (int index = std::max(firstLine, layout->lineForTextPosition(start).lineNumber()); index >= 0 && index <= lastLine;
             ++index) {
            const QTextLine line = layout->lineAt(index);
            if (line.textStart() >= end)
                break;
            const int from = std::max(start, line.textStart());
            const int to = std::min(end, line.textStart() + line.textLength());
            if (to <= from)
                continue;
            const qreal x1 = line.cursorToX(from);
            const qreal x2 = line.cursorToX(to);
            const qreal top = origin.y() + baselineOf(line) + 1.0;
            painter.setBrushOrigin(QPointF(0.0, top));
            painter.fillRect(QRectF(origin.x() + std::min(x1, x2), top, std::ceil(std::abs(x2 - x1)),
                                    std::min<qreal>(tile.height(), metrics->depth)),
                             QBrush(tile));
        }
    }
    painter.restore();
}

} // namespace qw

#include "moc_ExclusionTextLayout.cpp"
