/*
 * Keeps a text together with a list of runs, each a length and a set of attributes. The run
 * lengths add up to the text's length, no run is empty, and neighbouring runs differ. Starts are
 * not stored but summed from the front. Changes to a range clip it, split the runs at its two
 * ends, alter the whole runs between and merge what has become equal; lookups walk the same list.
 */
#include "platform/text/AttributedString.h"

#include <algorithm>

namespace qw {

namespace {

bool isParagraphSeparator(QChar character)
{
    // U+2028, the line separator, is not among these, so it stays inside its paragraph.
    return character == u'\n' || character == u'\r' || character == QChar(0x2029) || character == QChar(0x0085);
}

std::optional<TextAttributeValue> valueIn(const TextAttributes &attributes, const QString &key)
{
    // An absent key becomes nullopt, and two of those compare equal, so the run walks below can
    // join stretches that lack the key.
    const TextAttributeValue *value = attributes.value(key);
    return value ? std::optional<TextAttributeValue>(*value) : std::nullopt;
}

} // namespace

AttributedString::AttributedString(const QString &text, const TextAttributes &attributes) : text_(text)
{
    // An empty text has no run, so the attributes given with it are dropped.
    if (!text_.isEmpty())
        runs_.push_back({length(), attributes});
}

std::optional<AttributedString> AttributedString::fromRuns(const QString &text,
                                                           const std::vector<std::pair<int, TextAttributes>> &runs)
{
    AttributedString result;
    result.text_ = text;
    // Summed in 64 bits so that int run lengths cannot overflow before the check. For a text of 5,
    // runs of 2 and 3 pass, while 2 and 4 are refused at 6.
    qint64 total = 0;
    for (const auto &[runLength, attributes] : runs) {
        if (runLength < 1)
            return std::nullopt;
        total += runLength;
        if (total > text.size())
            return std::nullopt;
        result.runs_.push_back({runLength, attributes});
    }
    if (total != text.size())
        return std::nullopt;
    result.mergeEqualNeighbours();
    return result;
}

// Forces a range into the text, with a negative length counting as empty. In a text of 10, {8, 5}
// becomes {8, 2}, {-2, 5} becomes {0, 3} and {12, 3} becomes {10, 0}.
TextRange AttributedString::clipped(TextRange range) const
{
    const int start = std::clamp(range.location, 0, length());
    const int stop = std::clamp(range.end() < range.location ? range.location : range.end(), start, length());
    return {start, stop - start};
}

// Gives the run that holds the index and where that run starts. With runs of 3 and 4, index 3
// gives {1, 3}; index 7, the end, gives {2, 7}, one past the last run.
std::pair<size_t, int> AttributedString::runAt(int index) const
{
    int start = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (index < start + runs_[i].length)
            return {i, start};
        start += runs_[i].length;
    }
    return {runs_.size(), start};
}

// Makes a run start at the index and returns that run's position; a boundary or the end needs no
// cut. With runs of 3 and 4, index 5 leaves 3, 2, 2 and returns 2.
size_t AttributedString::splitAt(int index)
{
    const auto [runIndex, runStart] = runAt(index);
    if (runIndex == runs_.size() || runStart == index)
        return runIndex;
    Run tail{runs_[runIndex].length - (index - runStart), runs_[runIndex].attributes};
    runs_[runIndex].length = index - runStart;
    runs_.insert(runs_.begin() + std::ptrdiff_t(runIndex) + 1, std::move(tail));
    return runIndex + 1;
}

// Compares each run with the last one kept, so a whole series of equal runs folds in one pass.
void AttributedString::mergeEqualNeighbours()
{
    if (runs_.empty())
        return;
    std::vector<Run> merged;
    merged.reserve(runs_.size());
    for (Run &run : runs_) {
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().length += run.length;
        else
            merged.push_back(std::move(run));
    }
    runs_ = std::move(merged);
}

void AttributedString::forEachRunIn(TextRange range, const std::function<void(TextAttributes &)> &change)
{
    range = clipped(range);
    if (range.isEmpty())
        return;
    // The start is split first: a cut there moves later runs up by one, which would make an end
    // position found earlier wrong. One run of 10 with the range {2, 3} becomes 2, 3, 5, and only
    // the run at position 1 is changed.
    const size_t first = splitAt(range.location);
    const size_t last = splitAt(range.end());
    for (size_t i = first; i < last; ++i)
        change(runs_[i].attributes);
    mergeEqualNeighbours();
}

// An index outside the text gives empty attributes and leaves effectiveRange untouched.
TextAttributes AttributedString::attributesAt(int index, TextRange *effectiveRange) const
{
    if (index < 0 || index >= length())
        return {};
    const auto [runIndex, runStart] = runAt(index);
    if (effectiveRange)
        *effectiveRange = {runStart, runs_[runIndex].length};
    return runs_[runIndex].attributes;
}

std::optional<TextAttributeValue> AttributedString::attributeAt(const QString &key, int index,
                                                                TextRange *effectiveRange) const
{
    if (index < 0 || index >= length())
        return std::nullopt;
    const auto [runIndex, runStart] = runAt(index);
    const std::optional<TextAttributeValue> value = valueIn(runs_[runIndex].attributes, key);
    if (effectiveRange) {
        int start = runStart;
        int stop = runStart + runs_[runIndex].length;
        // The range grows over neighbours that agree on this key even where their other attributes
        // differ, so it can be longer than the stored run.
        for (size_t i = runIndex; i > 0 && valueIn(runs_[i - 1].attributes, key) == value; --i)
            start -= runs_[i - 1].length;
        for (size_t i = runIndex + 1; i < runs_.size() && valueIn(runs_[i].attributes, key) == value; ++i)
            stop += runs_[i].length;
        *effectiveRange = {start, stop - start};
    }
    return value;
}

std::vector<AttributedString::AttributeRun> AttributedString::runsOf(const QString &key, TextRange range) const
{
    range = clipped(range);
    std::vector<AttributeRun> result;
    int start = 0;
    for (const Run &run : runs_) {
        const TextRange piece = TextRange{start, run.length}.intersected(range);
        start += run.length;
        if (piece.isEmpty())
            continue;
        std::optional<TextAttributeValue> value = valueIn(run.attributes, key);
        // Pieces come in order without gaps, so lengthening the last result is enough to join
        // them. Stretches without the key are reported too, with an empty value.
        if (!result.empty() && result.back().value == value)
            result.back().range.length += piece.length;
        else
            result.push_back({piece, std::move(value)});
    }
    return result;
}

std::vector<std::pair<TextRange, TextAttributes>> AttributedString::runs() const
{
    std::vector<std::pair<TextRange, TextAttributes>> result;
    result.reserve(runs_.size());
    int start = 0;
    for (const Run &run : runs_) {
        result.emplace_back(TextRange{start, run.length}, run.attributes);
        start += run.length;
    }
    return result;
}

void AttributedString::setAttributes(const TextAttributes &attributes, TextRange range)
{
    forEachRunIn(range, [&](TextAttributes &current) { current = attributes; });
}

bool AttributedString::addAttribute(const QString &key, const TextAttributeValue &value, TextRange range)
{
    // Checked before any run is split, so a refused value leaves the string as it was. True does
    // not mean that something changed: the clipped range may be empty.
    if (!TextAttributes::isAllowed(key, value))
        return false;
    forEachRunIn(range, [&](TextAttributes &current) { current.set(key, value); });
    return true;
}

void AttributedString::removeAttribute(const QString &key, TextRange range)
{
    forEachRunIn(range, [&](TextAttributes &current) { current.remove(key); });
}

// Swaps whole runs between the two cuts, then the text. Replacing {2, 2} in a single run of 6 by a
// string of 3 cuts the runs to 2, 2, 2 and ends with 2, 3, 2 before merging. An empty range erases
// nothing and so inserts.
void AttributedString::replace(TextRange range, const AttributedString &other)
{
    range = clipped(range);
    const size_t first = splitAt(range.location);
    const size_t last = splitAt(range.end());
    runs_.erase(runs_.begin() + std::ptrdiff_t(first), runs_.begin() + std::ptrdiff_t(last));
    runs_.insert(runs_.begin() + std::ptrdiff_t(first), other.runs_.begin(), other.runs_.end());
    text_.replace(range.location, range.length, other.text_);
    mergeEqualNeighbours();
}

void AttributedString::replace(TextRange range, const QString &text)
{
    range = clipped(range);
    // Plain text takes the attributes of the first character it replaces. A pure insertion takes
    // those of the character before it, or at the start those of the first character; an empty
    // string has none to give.
    TextAttributes attributes;
    if (range.length > 0)
        attributes = attributesAt(range.location);
    else if (range.location > 0)
        attributes = attributesAt(range.location - 1);
    else
        attributes = attributesAt(0);
    replace(range, AttributedString(text, attributes));
}

void AttributedString::insert(int index, const AttributedString &other)
{
    replace(TextRange{index, 0}, other);
}

void AttributedString::append(const AttributedString &other)
{
    if (this == &other) {
        // Inserting a vector's own elements into itself would read through iterators the insertion
        // invalidates, so a copy is appended.
        append(AttributedString(other));
        return;
    }
    // Needed before the join below, which reads the other string's first run.
    if (other.isEmpty())
        return;
    // Both strings' own neighbouring runs already differ, so only the two runs at the join can merge; long
    // texts built by appending stay linear this way.
    text_ += other.text_;
    auto next = other.runs_.cbegin();
    if (!runs_.empty() && runs_.back().attributes == next->attributes) {
        runs_.back().length += next->length;
        ++next;
    }
    runs_.insert(runs_.end(), next, other.runs_.cend());
}

AttributedString AttributedString::substring(TextRange range) const
{
    range = clipped(range);
    AttributedString result;
    result.text_ = text_.mid(range.location, range.length);
    int runStart = 0;
    for (const Run &run : runs_) {
        if (runStart >= range.end())
            break;
        const TextRange piece = TextRange{runStart, run.length}.intersected(range);
        // No merging is needed: the pieces come from neighbouring runs, which already differ.
        if (!piece.isEmpty())
            result.runs_.push_back({piece.length, run.attributes});
        runStart += run.length;
    }
    return result;
}

void AttributedString::setParagraphStyle(const ParagraphStyle &style)
{
    addAttribute(TextAttributeKey::paragraphStyle, style, wholeRange());
}

// The range includes the separator that ends the paragraph. In "ab\ncd", index 1 gives {0, 3} and
// index 3 gives {3, 2}. At the end of a text that closes with a separator the range is empty.
TextRange AttributedString::paragraphRange(int index) const
{
    index = std::clamp(index, 0, length());
    int start = index;
    while (start > 0 && !isParagraphSeparator(text_[start - 1]))
        --start;
    // A CR LF pair ends one paragraph; an index on its LF belongs to the paragraph the pair ends.
    if (start == index && start > 0 && index < length() && text_[index] == u'\n' && text_[start - 1] == u'\r') {
        --start;
        while (start > 0 && !isParagraphSeparator(text_[start - 1]))
            --start;
    }
    int stop = index;
    while (stop < length() && !isParagraphSeparator(text_[stop]))
        ++stop;
    if (stop < length()) {
        const bool crLf = text_[stop] == u'\r' && stop + 1 < length() && text_[stop + 1] == u'\n';
        stop += crLf ? 2 : 1;
    }
    return {start, stop - start};
}

// Gives each paragraph the range touches, in its full extent, the style of its first character, or
// none if that has none. An empty range still fixes the paragraph at its location.
void AttributedString::fixParagraphStyles(TextRange range)
{
    range = clipped(range);
    if (isEmpty())
        return;
    std::vector<TextRange> paragraphs;
    int position = range.location;
    do {
        const TextRange paragraph = paragraphRange(position);
        // Past a final separator the position would no longer advance.
        if (paragraph.isEmpty())
            break;
        paragraphs.push_back(paragraph);
        position = paragraph.end();
    } while (position < range.end());
    if (paragraphs.empty())
        return;
    // One walk along the runs, cutting them where the paragraphs start and end: setting the style paragraph
    // by paragraph would walk every run once per paragraph.
    const QString styleKey = QString::fromLatin1(TextAttributeKey::paragraphStyle);
    std::vector<Run> fixed;
    fixed.reserve(runs_.size() + 2 * paragraphs.size());
    const auto appendPiece = [&fixed](int pieceLength, TextAttributes &&attributes) {
        if (!fixed.empty() && fixed.back().attributes == attributes)
            fixed.back().length += pieceLength;
        else
            fixed.push_back({pieceLength, std::move(attributes)});
    };
    size_t paragraphIndex = 0;
    std::optional<TextAttributeValue> style;
    int runStart = 0;
    for (Run &run : runs_) {
        const int runEnd = runStart + run.length;
        int pieceStart = runStart;
        while (pieceStart < runEnd) {
            // Both the paragraphs and the runs are in order, so this index only moves forward.
            while (paragraphIndex < paragraphs.size() && paragraphs[paragraphIndex].end() <= pieceStart)
                ++paragraphIndex;
            if (paragraphIndex == paragraphs.size() || pieceStart < paragraphs[paragraphIndex].location) {
                // Outside every paragraph to fix: the run as it is, up to where the next paragraph starts.
                const int pieceEnd = paragraphIndex == paragraphs.size()
                                         ? runEnd
                                         : std::min(runEnd, paragraphs[paragraphIndex].location);
                // A copy, because later pieces of the same run still need its attributes.
                appendPiece(pieceEnd - pieceStart, TextAttributes(run.attributes));
                pieceStart = pieceEnd;
                continue;
            }
            const TextRange paragraph = paragraphs[paragraphIndex];
            // Pieces are cut at every paragraph start, so this is met once per paragraph, and the
            // style then carries over to its later runs. For "ab\ncd" with runs of 4 and 1, the
            // pieces are 3, 1, 1, and the last takes the style found at index 3.
            if (pieceStart == paragraph.location)
                style = valueIn(run.attributes, styleKey);
            const int pieceEnd = std::min(runEnd, paragraph.end());
            TextAttributes attributes = run.attributes;
            if (!style)
                attributes.remove(styleKey);
            else if (TextAttributes::isAllowed(styleKey, *style))
                attributes.set(styleKey, *style);
            appendPiece(pieceEnd - pieceStart, std::move(attributes));
            pieceStart = pieceEnd;
        }
        runStart = runEnd;
    }
    runs_ = std::move(fixed);
}

} // namespace qw
