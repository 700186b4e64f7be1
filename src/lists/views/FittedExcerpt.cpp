/*
 * Shortens an excerpt to a given width, at the end of a word where possible and otherwise inside
 * one, and marks the cut with "...".
 */
#include "lists/views/FittedExcerpt.h"

#include <QFontMetricsF>

namespace qw {

QString fittedExcerpt(const QString &excerpt, const QFontMetricsF &metrics, double width)
{
    if (metrics.horizontalAdvance(excerpt) <= width)
        return excerpt;
    const QString ellipsis = QStringLiteral("...");
    QString text = excerpt;
    // An ellipsis already there is taken off first, so that the result does not end in six dots.
    if (text.endsWith(ellipsis))
        text.chop(ellipsis.size());
    const auto fits = [&](qsizetype length) {
        return metrics.horizontalAdvance(text.left(length) + ellipsis) <= width;
    };
    // Whole words first: the longest start of the text that ends before a space and fits.
    for (qsizetype space = text.lastIndexOf(QLatin1Char(' ')); space > 0; space = text.lastIndexOf(QLatin1Char(' '), space - 1)) {
        qsizetype end = space;
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        // When "one two..." is too wide, "one two three" becomes "one...".
        if (end > 0 && !text.left(end).endsWith(ellipsis) && fits(end))
            return text.left(end) + ellipsis;
    }
    // Reached when no word end fits. If not even one character fits, the result is "..." alone,
    // even where that is wider than the width.
    qsizetype length = text.size();
    while (length > 0 && !fits(length))
        --length;
    // Keeps a surrogate pair from being cut in half.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length) + ellipsis;
}

} // namespace qw
