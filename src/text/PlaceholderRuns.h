#pragma once

#include "platform/text/TextRange.h"

#include <QString>
#include <QTextCharFormat>

#include <optional>
#include <vector>

class QTextDocument;

namespace qw {

// A run of characters whose attribute under a placeholder key holds a string.
struct PlaceholderRun
{
    QString value;
    int location = 0;
    int length = 0;
};

// The placeholders (U+FFFC characters) carrying a string under the key within the range (the whole text
// without one), in text order, one run of length 1 each. Other characters that carry the key (having taken
// a placeholder's attributes over) are no placeholders.
std::vector<PlaceholderRun> placeholderRuns(const QTextDocument &document, const char *key,
                                            std::optional<TextRange> range = std::nullopt);
// The string under the key in the character format; empty when there is none.
QString placeholderValue(const QTextCharFormat &format, const char *key);
// The format of a new placeholder for `key` with `value`, made from the format of the character before:
// the other placeholder keys dropped, the font family changed to `family` (unchanged when empty).
QTextCharFormat placeholderFormat(const QTextCharFormat &before, const char *key, const QString &value,
                                  const QString &family);

} // namespace qw
