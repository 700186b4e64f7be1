/*
 * Finds placeholder characters by the string their format carries under a key, and builds the
 * format for new ones. placeholderRuns walks blocks and their fragments and looks at the
 * characters before it asks placeholderValue for the attribute. placeholderFormat goes the other
 * way, from attributes to a character format with the object type that PlaceholderMarks handles.
 */
#include "text/PlaceholderRuns.h"

#include "platform/text/AttributedString.h"
#include "text/PlaceholderMarks.h"
#include "text/TextScaling.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace qw {

// A missing key and a stored empty string both give an empty result, so callers cannot tell them
// apart and treat both as no placeholder.
QString placeholderValue(const QTextCharFormat &format, const char *key)
{
    return AttributedString::attributesOf(format).stringValue(QLatin1String(key)).value_or(QString());
}

std::vector<PlaceholderRun> placeholderRuns(const QTextDocument &document, const char *key,
                                            std::optional<TextRange> range)
{
    // Qt counts the final paragraph separator as a character, so the text ends one before the
    // count. An empty document has a count of 1, which makes textEnd 0 and leaves the loop nothing
    // to do.
    const int textEnd = document.characterCount() - 1;
    const int from = range ? std::max(0, range->location) : 0;
    const int to = range ? std::min(textEnd, range->end()) : textEnd;
    std::vector<PlaceholderRun> runs;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        // One look at a block's characters spares finding where each of its fragments stands.
        if (!block.text().contains(QChar::ObjectReplacementCharacter))
            continue;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            // Clips the fragment to the range, with exclusive ends: a fragment from 10 to 18 and a
            // range from 12 to 15 leave positions 12, 13 and 14.
            const int start = std::max(from, piece.position());
            const int end = std::min(to, piece.position() + piece.length());
            if (end <= start)
                continue;
            // Only the object replacement characters count: a character typed or pasted next to a
            // placeholder may have taken its attributes over. Most text has none, and reading the
            // attributes of a piece costs far more than looking at its characters.
            const QString characters = piece.text();
            if (!characters.contains(QChar::ObjectReplacementCharacter))
                continue;
            const QString value = placeholderValue(piece.charFormat(), key);
            if (value.isEmpty())
                continue;
            // Neighbouring placeholders of equal format share one fragment, so each character gets
            // its own run here. Positions count from the start of the document, while `characters`
            // counts from the start of the fragment.
            for (int position = start; position < end; ++position)
                if (characters.at(position - piece.position()) == QChar::ObjectReplacementCharacter)
                    runs.push_back({value, position, 1});
        }
    }
    return runs;
}

QTextCharFormat placeholderFormat(const QTextCharFormat &before, const char *key, const QString &value,
                                  const QString &family)
{
    TextAttributes attributes = AttributedString::attributesOf(before);
    for (const char *other : {PlaceholderKey::paragraphItem, PlaceholderKey::linkTarget, PlaceholderKey::link})
        attributes.remove(QLatin1String(other));
    attributes.remove(QLatin1String(TextAttributeKey::attachment));
    attributes.remove(QLatin1String(TextAttributeKey::link));
    if (std::optional<Font> font = attributes.font(); font && !family.isEmpty())
        attributes.set(QLatin1String(TextAttributeKey::font), font->withFamily(family));
    // Set after the removals above, as `key` may be one of the keys they drop.
    attributes.set(QLatin1String(key), value);
    QTextCharFormat format = AttributedString::charFormatFor(attributes);
    // With the object type set here, a new placeholder needs no later pass of markPlaceholders.
    format.setObjectType(PlaceholderMarks::markObjectType);
    return format;
}

} // namespace qw
