#pragma once

#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextRange.h"
#include "text/ExclusionIndex.h"
#include "window/CoalescedCall.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFont>
#include <QTextOption>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

class QTextBlock;
class QTextLayout;
class QTextLine;

namespace qw {

// The layout of paragraph text that flows around rectangles placed in it (the item views hosted over the
// text). Every line of text is placed in a free horizontal interval of its row: the part of the row between
// the paragraph's indents that no exclusion rectangle meets. A row split by a rectangle holds one line on
// each side; a row without room is skipped below the rectangles that block it.
//
// The paragraph-style values Qt's block format has no place for are read from the paragraph style the
// document keeps on each block (AttributedString::paragraphStyleOf): the absolute first-line indent, the
// tail indent (a line length when above 0, an inset from the trailing edge otherwise), minimum and
// maximum line height, line-height multiple and extra line spacing. Right-to-left paragraphs mirror the
// indents.
//
// Coordinates are the document's: (0, 0) is the top left of the text area, which is as wide as the
// document's page width (unbounded when that is not above 0). Edits lay out again from the block they
// touched, and stop as soon as a following block lands where it was. A new width or new exclusions break
// the lines again but keep each block's shaped glyphs (not in a justified block, nor in one whose
// direction changed).
//
// Layout waits until someone asks for it (a size, a rectangle, a hit test, drawing) or, once the text
// has been drawn, the event loop turns: a view that loads its text, gets its editor and measures itself at a few widths before it
// settles lays its text out once instead of once per step, and a width that comes back to the width
// last laid out costs nothing.
//
// Text on screen that flows around no rectangle may be laid out lazily (setLaysOutLazily): there every
// block's lines are the same wherever it stands, so a pass lays out the blocks from the top down to the
// deepest point asked for (what was drawn, a block, a hit test) and at least eagerCharacters of text, and
// estimates the height of the blocks after them from the lines laid out so far. The rest is laid out in
// steps when the event loop is idle, and so is a measure at another width (usedRectAtWidth), block by
// block; until then the size and the measure are estimates, and laidOutInFull() announces the exact ones.
// A block is always laid out exactly before anything reads its lines. Printed text is laid out whole.
class ExclusionTextLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT

public:
    // The empty space kept at both ends of every line, as on the desktop's text containers.
    static constexpr qreal lineFragmentPadding = 5.0;
    // A free interval narrower than this takes no line (unless the whole row is narrower).
    static constexpr qreal minimumLineWidth = 20.0;

    explicit ExclusionTextLayout(QTextDocument *document);

    const QList<QRectF> &exclusionRects() const { return exclusionRects_; }
    // Lays the whole text out again around the new rectangles.
    void setExclusionRects(const QList<QRectF> &rects);

    // While suspended, changes only mark the layout stale and queries answer from the last layout;
    // resuming lays everything out once, when next asked (loading a text would otherwise lay it out once
    // per inserted run).
    void setSuspended(bool suspended);

    // Lays out what changed since the last layout, at once. Code that reads the blocks' QTextLayouts
    // directly calls this first; the queries below call it themselves.
    void ensureLaidOut() const;
    // The same, and the text down to the block holding the position laid out, for code reading its lines.
    void ensureLaidOutAt(int position) const;

    // A lazy pass lays out at least this much text, so that a text of a few pages is always laid out whole.
    static constexpr int eagerCharacters = 20000;
    void setLaysOutLazily(bool lazily);
    // The text before this position is laid out exactly; after it, heights may be estimates.
    int laidOutLength() const;
    // Whether the size and every measure asked for are exact: nothing is left to lay out.
    bool isLaidOutInFull() const;

    // One laid-out line: its rectangle and the document position of its first character.
    struct LineFragment
    {
        QRectF rect;
        int position = 0;
    };
    // The lines that meet the area, top to bottom (lines of one row left to right); every line when the
    // area is null.
    std::vector<LineFragment> lineFragments(const QRectF &area = QRectF()) const;
    // The union of the rectangles of the lines that hold document positions from..to (to excluded);
    // null when no line does.
    QRectF boundingRectForRange(int from, int to) const;
    // The union of every line rectangle; null for a document without lines.
    QRectF usedRect() const;
    // The union of every line rectangle with the text laid out at `width` instead of the page width. Once
    // the text has been drawn, the lines shown are laid out again at the page width before this returns,
    // and as they come out as they were drawn, nobody hears of a change and nothing is painted again.
    QRectF usedRectAtWidth(qreal width);

    // Ranges drawn with a wavy underline over the text, as Qt draws a spell-check underline (the misspelled
    // words): `rangesMeeting(from, to)` answers, in text order, those meeting a block being painted, and
    // only the painted lines draw theirs. They are never part of the text or its formats.
    struct WavyUnderlines
    {
        std::function<std::vector<TextRange>(int from, int to)> rangesMeeting;
        QColor color;
    };
    void setWavyUnderlines(WavyUnderlines underlines);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

signals:
    // The last estimated heights and measures were replaced by exact ones, laid out in the background.
    void laidOutInFull();

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // What Qt reports as a change of the whole document besides the text: a change of any of these.
    struct DocumentSettings
    {
        qreal pageWidth = -1.0;
        QFont defaultFont;
        QTextOption::Flags optionFlags;
        qreal tabStopDistance = 0.0;
        bool useDesignMetrics = false;

        DocumentSettings withPageWidth(qreal width) const
        {
            DocumentSettings settings = *this;
            settings.pageWidth = width;
            return settings;
        }
        bool operator==(const DocumentSettings &) const = default;
    };

    // One laid-out line as drawn: where it stands and a hash of what it shows (its text, the formats the
    // text is drawn in, where in the line the text stands, its paragraph's format and the input method's
    // text in its block). A line whose signature a layout left unchanged looks as it did, so a text edit
    // repaints only the lines that changed.
    struct LineSignature
    {
        QRectF rect;
        size_t content = 0;
        bool operator==(const LineSignature &) const = default;
    };

    struct BlockBox
    {
        qreal start = 0.0;  // the bottom of the block before it
        qreal top = 0.0;    // where its layout is positioned (after the spacing before it)
        qreal bottom = 0.0; // below its lines and the spacing after it
        // The block's paragraph style and first guess of a line's height, as read when its text was last
        // laid out: a new width or new exclusions leave both as they were, so they are not read again.
        std::optional<ParagraphStyle> style;
        qreal lineEstimate = 0.0;
        // What an estimate of the heights of the blocks not laid out yet learns from this one.
        int lineCount = 0;
        int fullLineCount = 0;    // lines other than the block's last
        qreal fullLineWidth = 0.0; // the natural width of those lines together
        qreal naturalWidth = 0.0;  // the natural width of all its lines together
        std::vector<LineSignature> lines;
    };
    // How deep a pass must lay out at least: through a block, down to a depth, and so much text.
    struct Reach
    {
        int blockNumber = -1;
        qreal bottom = 0.0;
        int characters = eagerCharacters;
    };
    // A measure of the text at another width than the page's, taken block by block in the background.
    struct Measure
    {
        qreal width = 0.0;
        int nextBlockNumber = 0;
        qreal nextStart = 0.0;
        QRectF used;
        bool complete = false;
        // The page width and the height of the text laid out there when the measure was complete: the
        // measure follows later edits by the height they add at the same page width, never across another.
        qreal shownWidth = 0.0;
        qreal shownHeight = 0.0;
    };
    struct Row;

    qreal textWidth() const;
    DocumentSettings documentSettings() const;
    // Notes a change to lay out later (merged with any change still waiting) and schedules the layout.
    void markPending(int firstBlockNumber, int lastChangedPosition, bool stopWhenSettled, bool contentChanged,
                     bool textChanged, bool onlyTextEdited = false);
    // textUnchanged: only the page width or the exclusions changed since the blocks were last laid out,
    // so their shaped glyphs are kept.
    // onlyTextEdited: nothing but the text changed, so only the lines that look different need painting.
    void layOutFrom(int firstBlockNumber, int lastChangedPosition, bool stopWhenSettled, bool textUnchanged,
                    Reach reach, bool onlyTextEdited = false);
    // keepSignatures: the block is laid out as it was last (the lines come out as they stood), or only to be
    // laid out again so, and the signatures of its lines are kept instead of being taken again.
    qreal layOutBlock(const QTextBlock &block, qreal top, bool textUnchanged, qreal width, bool keepSignatures = false);
    bool laysOutLazilyNow() const;
    // Lays out the blocks not laid out yet, down to the reach.
    void layOutDownTo(Reach reach) const;
    // Whether the blocks laid out exactly reach that far.
    bool reaches(const Reach &reach) const;
    // The blocks from firstBlockNumber on, past the edit that ended at oldNumber in `old`, moved down to y
    // as they were; answers the new bottom.
    qreal moveBlocks(int firstBlockNumber, int oldNumber, qreal y, const std::vector<BlockBox> &old, int oldExact);
    // How high blocks not laid out yet are guessed to be, from the blocks laid out.
    struct LineEstimate
    {
        qreal lineHeight = 0.0;
        qreal characterWidth = 0.0;
        qreal filledShare = 1.0; // how much of a line's width its text fills before the line breaks
        qreal heightOf(int characters, qreal lineWidth) const;
    };
    LineEstimate lineEstimate() const;
    // Estimated boxes for the blocks from firstBlockNumber on, the first starting at y; answers the bottom.
    qreal estimateFrom(int firstBlockNumber, qreal y);
    void layOutInBackground();
    // Takes the next blocks of the measure.
    void measureNextBlocks(int characters);
    QRectF estimatedMeasure(qreal width) const;
    QRectF lazyMeasure(qreal width);
    void placeLine(QTextLine &line, Row &row, qreal blockTop) const;
    // What each of the block's lines shows and where, to tell after the next layout which lines look different.
    static std::vector<LineSignature> lineSignatures(const QTextBlock &block);
    // Announces what the layout changed: `changedArea` (null for everything from changedTop down, empty
    // for nothing) and the new height.
    void finishLayout(qreal changedTop, qreal oldHeight, const QRectF &changedArea);
    // The full-width strips of the lines of blocks [first, last) whose signatures differ from `old`'s, as
    // they stood and as they stand (empty when none does); null when the block count changed (everything
    // is announced then).
    QRectF changedLinesArea(const std::vector<BlockBox> &old, int first, int last) const;
    // The block's lines that reach into the clip, and no other.
    static void drawLinesMeetingClip(QPainter &painter, const QTextLayout &layout, const QRectF &clip);
    // The wavy underlines of the block on its lines that meet the clip (every line when it is null).
    void drawWavyUnderlines(QPainter &painter, const QTextBlock &block, const QRectF &clip) const;

    QList<QRectF> exclusionRects_;
    ExclusionIndex exclusionIndex_;
    WavyUnderlines wavyUnderlines_;
    std::vector<BlockBox> blocks_;
    qreal height_ = 0.0;
    qreal laidOutWidth_ = -1.0;
    bool suspended_ = false;
    bool stale_ = false;
    bool lazy_ = false;
    // Blocks [0, exactBlocks_) are laid out exactly; the boxes of those after them are estimates.
    int exactBlocks_ = 0;
    // The blocks after exactBlocks_ may hold other text, or stand at other numbers, than when they were
    // last laid out: their paragraph styles are read again.
    bool estimatedBlocksChanged_ = false;
    // The bottom of what was last drawn, with some text below it: passes lay out that far.
    qreal shownBottom_ = 0.0;
    // The next step of laying out (or measuring) in the background, when the event loop is idle.
    CoalescedCall backgroundLayout_;
    // A height or a measure was estimated since the layout was last whole: its end is announced.
    bool estimated_ = false;
    std::optional<Measure> measure_;
    std::optional<Measure> lastCompleteMeasure_;

    // The change waiting to be laid out.
    struct PendingLayout
    {
        int firstBlockNumber = 0;
        int lastChangedPosition = 0;
        bool stopWhenSettled = true;
        // False while only the page width changed (and may have come back to the width laid out).
        bool contentChanged = false;
        // False while only the page width or the exclusions changed: the shaped glyphs still hold.
        bool textChanged = false;
        // True while the text (its characters or formats) is all that changed, not a setting or the exclusions.
        bool onlyTextEdited = false;
    };
    std::optional<PendingLayout> pending_;
    bool flushScheduled_ = false;
    bool drawn_ = false;
    // While a measure lays the text out at another width and back: the layouts announce nothing.
    bool measuring_ = false;
    DocumentSettings lastSeenSettings_;
};

} // namespace qw
