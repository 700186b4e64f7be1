#pragma once

#include "platform/text/TextAttributes.h"
#include "platform/text/TextRange.h"

#include <QMetaType>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

namespace qw {

// Rich text: a string with attribute runs. Positions and ranges are UTF-16 code units. Every character has
// exactly one TextAttributes (possibly empty); neighbouring runs with equal attributes are merged, so two
// strings with equal text and equal attributes per character compare equal.
//
// Ranges that reach outside the string are clipped to it; indices past the end read as "no attributes".
class AttributedString
{
public:
    // The stretch of text over which one key has one value (or none): what runsOf() reports.
    struct AttributeRun
    {
        TextRange range;
        std::optional<TextAttributeValue> value;
    };

    AttributedString() = default;
    explicit AttributedString(const QString &text, const TextAttributes &attributes = {});

    int length() const { return int(text_.size()); }
    bool isEmpty() const { return text_.isEmpty(); }
    // The characters, attachments kept as U+FFFC.
    const QString &string() const { return text_; }

    // The attributes of the character at index (empty past the end); effectiveRange, when given, receives the
    // longest range around index with the same attributes.
    TextAttributes attributesAt(int index, TextRange *effectiveRange = nullptr) const;
    // The value of one key at index; effectiveRange receives the longest range around index with the same
    // value for that key (or without it).
    std::optional<TextAttributeValue> attributeAt(const QString &key, int index,
                                                  TextRange *effectiveRange = nullptr) const;
    // The runs of one key within range, longest effective ranges clipped to range, in text order.
    std::vector<AttributeRun> runsOf(const QString &key, TextRange range) const;
    std::vector<AttributeRun> runsOf(const QString &key) const { return runsOf(key, wholeRange()); }
    // The runs of whole attribute sets, in text order: each range with its attributes.
    std::vector<std::pair<TextRange, TextAttributes>> runs() const;

    TextRange wholeRange() const { return {0, length()}; }

    // Builds a string from runs given as (length, attributes); nothing when a length is below 1 or the
    // lengths do not add up to the text's length.
    static std::optional<AttributedString> fromRuns(const QString &text,
                                                    const std::vector<std::pair<int, TextAttributes>> &runs);

    // Replaces all attributes over range.
    void setAttributes(const TextAttributes &attributes, TextRange range);
    // Sets one key over range, keeping the other keys. A value of the wrong type for the key is refused (false).
    bool addAttribute(const QString &key, const TextAttributeValue &value, TextRange range);
    void removeAttribute(const QString &key, TextRange range);

    void append(const AttributedString &other);
    void insert(int index, const AttributedString &other);
    // Replaces the characters of range by other with its own attributes.
    void replace(TextRange range, const AttributedString &other);
    // Replaces the characters of range by plain text, which takes the attributes of the first replaced
    // character, or for a pure insertion those of the character before (after, at the start).
    void replace(TextRange range, const QString &text);
    AttributedString substring(TextRange range) const;

    // Sets one paragraph style over the whole text.
    void setParagraphStyle(const ParagraphStyle &style);
    // Gives every paragraph that meets range one paragraph style: the one of its first character (none when
    // that character has none), the whole paragraph included.
    void fixParagraphStyles(TextRange range);
    // The paragraph around index: from after the previous separator through its own separator.
    TextRange paragraphRange(int index) const;

    // A new document with this text: fonts, colours, links, underline, strikethrough and paragraph layout
    // in Qt's formats; attachments, other keys and paragraph fields Qt has no place for kept as format
    // properties, so fromTextDocument() gives back an equal string.
    //
    // With BlockSeparators::paired a CR LF pair ends one block; with BlockSeparators::single every separator
    // character ends a block of its own, so a document position always equals the string index (an editor
    // that maps positions 1:1 needs that; a CR LF pair then shows an empty line).
    enum class BlockSeparators { paired, single };
    void writeTo(QTextDocument &document, BlockSeparators separators = BlockSeparators::paired) const;
    // With adjust, each run read passes through it (after its paragraph style is set), once per distinct
    // format: the same as adjusting every run of the string read without it, without the walk.
    using AttributesAdjustment = std::function<TextAttributes(TextAttributes)>;
    static AttributedString fromTextDocument(const QTextDocument &document, const AttributesAdjustment &adjust = {});
    // What one character or block of a document written by writeTo() reads back as (edits made in the
    // document win over the kept values), and the character format writeTo() gives a run of attributes.
    static TextAttributes attributesOf(const QTextCharFormat &format);
    static QTextCharFormat charFormatFor(const TextAttributes &attributes);
    static std::optional<ParagraphStyle> paragraphStyleOf(const QTextBlockFormat &format);

    friend bool operator==(const AttributedString &, const AttributedString &) = default;

private:
    struct Run
    {
        int length = 0;
        TextAttributes attributes;
        friend bool operator==(const Run &, const Run &) = default;
    };

    TextRange clipped(TextRange range) const;
    // Index of the run holding index and the position where that run starts.
    std::pair<size_t, int> runAt(int index) const;
    // Makes range start and end on run boundaries; returns the index of the first run inside range.
    size_t splitAt(int index);
    void forEachRunIn(TextRange range, const std::function<void(TextAttributes &)> &change);
    void mergeEqualNeighbours();

    QString text_;
    std::vector<Run> runs_;
};

} // namespace qw

Q_DECLARE_METATYPE(qw::AttributedString)
