#pragma once

#include "platform/text/TextTable.h"

#include <QList>
#include <QMetaType>

namespace qw {

// Text alignment with the desktop's raw values, which stored styles keep.
enum class TextAlignment {
    left = 0,
    right = 1,
    center = 2,
    justified = 3,
    natural = 4,
};

// A tab stop: where it stands (points from the leading margin) and how text aligns on it.
struct TabStop
{
    TextAlignment alignment = TextAlignment::left;
    double location = 0.0;

    friend bool operator==(const TabStop &, const TabStop &) = default;
};

// The layout of one paragraph. Lengths are points. A tail indent above 0 is measured from the leading
// margin (a line length), one of 0 or below from the trailing margin.
struct ParagraphStyle
{
    TextAlignment alignment = TextAlignment::natural;
    double lineSpacing = 0.0;
    double lineHeightMultiple = 0.0; // 0: the font's own line height
    double minimumLineHeight = 0.0;
    double maximumLineHeight = 0.0;  // 0: no limit
    double paragraphSpacing = 0.0;
    double paragraphSpacingBefore = 0.0;
    double firstLineHeadIndent = 0.0;
    double headIndent = 0.0;
    double tailIndent = 0.0;
    QList<TabStop> tabStops;
    double defaultTabInterval = 0.0;
    // Text-table cells the paragraph belongs to, outermost first.
    QList<TextTableBlock> textBlocks;

    // The desktop's default style: natural alignment, no spacing or indents, and twelve left tab stops
    // every 28 points.
    static ParagraphStyle defaultStyle();

    friend bool operator==(const ParagraphStyle &, const ParagraphStyle &) = default;
};

// Equal styles hash alike, so tables of styles can find one again without comparing it with each entry.
size_t qHash(const ParagraphStyle &style, size_t seed = 0);
// The hash of a number of a value type: 0.0 and -0.0 are equal, so they hash alike.
size_t hashOfNumber(double number, size_t seed = 0);

} // namespace qw

Q_DECLARE_METATYPE(qw::ParagraphStyle)
