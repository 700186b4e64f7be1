#include "structure/OutlinePrintRows.h"

#include "structure/OutlineLineHelpers.h"
#include "structure/TitleBaseline.h"
#include "window/DisclosureArrow.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QtMath>

#include <algorithm>

namespace qw {

namespace {

// As the outline's title field: room for the editor's cursor and margins beside the text, which starts
// 2 points in, and 4 points of height beyond the font's.
constexpr int printedTitleSlack = 8;
constexpr int printedTitleInset = 2;
constexpr int printedTitleExtraHeight = 4;
// The page-number column of every outline line.
constexpr int printedNumberColumnWidth = 30;

int titleFieldHeight(const QFont &font)
{
    return qCeil(QFontMetricsF(font).height()) + printedTitleExtraHeight;
}

int titleFieldWidth(double titleAdvance)
{
    return qCeil(titleAdvance) + printedTitleSlack;
}

// The width a plain-text label of one line takes for `text`.
int labelWidth(const QString &text, const QFont &font)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignVCenter, text).width();
}

// The width of a number text ("Chapter 2 - ") in its font. The same few numbers come back on line after
// line, in every outline and print run, and measuring one as a label does was most of a row's cost: each
// is measured once per font. The fonts change with the zoom and the settings; a long session's many are
// dropped all at once.
int numberTextWidth(const QString &text, const QFont &font)
{
    constexpr qsizetype fontsKept = 64;
    static QHash<QFont, QHash<QString, int>> widths;
    if (widths.size() > fontsKept && !widths.contains(font))
        widths.clear();
    QHash<QString, int> &inFont = widths[font];
    if (const auto known = inFont.constFind(text); known != inFont.constEnd())
        return *known;
    const int width = labelWidth(text, font);
    inFont.insert(text, width);
    return width;
}

} // namespace

OutlinePrintRows::LevelFonts OutlinePrintRows::levelFonts(const Font &levelTitleFont, double scaleFactor)
{
    const Font scaled = scaledTitleFont(levelTitleFont, scaleFactor);
    return {scaled.lighter().toQFont(), scaled.unbold().toQFont()};
}

int OutlinePrintRows::titleRowHeight(const LevelFonts &fonts, bool hasNumberText, bool hasPageNumber)
{
    int height = std::max(DisclosureArrow::boxSize, titleFieldHeight(fonts.title));
    if (hasPageNumber)
        height = std::max(height, QFontMetrics(fonts.number).height());
    if (hasNumberText)
        height = std::max(height, QFontMetrics(fonts.title).height());
    return height;
}

int OutlinePrintRows::titleOnlyRowHeight(const QFont &font)
{
    return titleFieldHeight(font);
}

OutlinePrintRows::OutlinePrintRows(double scaleFactor, int top)
    : arrowSide_(std::clamp(DisclosureArrow::boxSize * DisclosureArrow::arrowShare * scaleFactor, 0.0,
                            double(DisclosureArrow::boxSize)))
    , bottom_(top)
{
}

OutlinePrintRows::TitleRowParts OutlinePrintRows::addTitleRow(int left, const QString &numberText, const QString &title,
                                                               const LevelFonts &fonts, std::optional<qint64> pageNumber,
                                                               bool open)
{
    const int height = titleRowHeight(fonts, !numberText.isEmpty(), pageNumber.has_value());

    PrintedRow row;
    row.top = bottom_;
    row.height = height;
    row.left = left;
    row.baseline = centredTextBaseline(QRectF(0, 0, 1, height), fonts.title);
    row.arrow = open ? PrintedRow::Arrow::open : PrintedRow::Arrow::closed;
    row.arrowTop = (height - DisclosureArrow::boxSize) / 2;
    TitleRowParts parts;
    parts.arrowBox = QRect(0, int(row.arrowTop), DisclosureArrow::boxSize, DisclosureArrow::boxSize);
    int x = DisclosureArrow::boxSize;
    if (!numberText.isEmpty()) {
        // Drawn as the line's number label draws it, in the window text colour.
        row.addBaselineText(numberText, fonts.title, x, QPalette::WindowText);
        x += numberTextWidth(numberText, fonts.title);
    }
    if (pageNumber) {
        // The title's advance places the leader; it is measured once, by the row.
        const double titleAdvance = title.isEmpty() ? 0.0 : row.addText(title, fonts.title, x + printedTitleInset).advance;
        parts.titleField = QRect(x, 0, titleFieldWidth(titleAdvance), height);
        x += parts.titleField.width();
        PrintedRowText &number = row.addText(QString::number(*pageNumber), fonts.number, 0, QPalette::Link);
        number.alignedRight = true;
        row.leader = PrintedRow::Leader::stroked;
        row.leaderStart = x;
        // The number's advance in whole points, as the window's line measures it.
        row.leaderEndFromRight = std::max(printedNumberColumnWidth, qRound(number.advance) + 2);
        parts.numberColumnWidth = int(row.leaderEndFromRight);
    } else if (!title.isEmpty()) {
        // Nothing after the title needs its advance.
        row.addBaselineText(title, fonts.title, x + printedTitleInset);
    }
    rows_.push_back(std::move(row));
    bottom_ += height;
    return parts;
}

void OutlinePrintRows::addTitleOnlyRow(int left, int titleX, const QString &title, const QFont &font)
{
    const int height = titleOnlyRowHeight(font);
    PrintedRow row;
    row.top = bottom_;
    row.height = height;
    row.left = left;
    row.baseline = centredTextBaseline(QRectF(0, 0, 1, height), font);
    if (!title.isEmpty())
        row.addBaselineText(title, font, titleX + printedTitleInset);
    rows_.push_back(std::move(row));
    bottom_ += height;
}

} // namespace qw
