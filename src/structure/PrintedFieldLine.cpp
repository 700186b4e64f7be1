#include "structure/PrintedFieldLine.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace qw {

namespace {

// QLineEdit's fixed margins between its room for text and the text.
constexpr int fieldHorizontalMargin = 2;

} // namespace

QRect printedFieldLineRect(const QRect &contents, const QFont &font, const QString &shown)
{
    const QFontMetrics metrics(font);
    const int lineHeight = std::max(metrics.boundingRect(shown).height(), metrics.height());
    return QRect(contents.x() + fieldHorizontalMargin, contents.y() + (contents.height() - lineHeight + 1) / 2,
                 contents.width() - 2 * fieldHorizontalMargin, lineHeight);
}

void paintPrintedFieldText(QPainter &painter, const QRect &line, const QString &text, const QFont &font,
                           Qt::LayoutDirection direction)
{
    QTextLayout layout(text, font);
    // The glyphs shaped for the line are the ones drawn: without the cache Qt would shape them again.
    layout.setCacheEnabled(true);
    QTextOption option = layout.textOption();
    option.setTextDirection(direction);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine laidOut = layout.createLine();
    layout.endLayout();

    const QFontMetrics metrics(font);
    const int leftBearing = std::max(0, -metrics.minLeftBearing());
    const int rightBearing = std::max(0, -metrics.minRightBearing());
    const int widthUsed = qRound(laidOut.naturalTextWidth()) + 1 + rightBearing;
    int scroll = 0;
    if (leftBearing + widthUsed > line.width()) {
        const int cursorX = qRound(laidOut.cursorToX(int(text.size())));
        scroll = cursorX >= line.width() ? cursorX - line.width() + 1 : 0;
    }
    layout.draw(&painter, line.topLeft() - QPoint(scroll, qRound(laidOut.ascent()) - metrics.ascent()));
}

} // namespace qw
