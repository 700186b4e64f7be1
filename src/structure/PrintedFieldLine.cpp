#include "structure/PrintedFieldLine.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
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

namespace {

// The rectangle the glyphs of `line` cover (their outlines' bounds, not their advances), in the
// coordinates of its layout.
QRectF inkRect(const QTextLine &line)
{
    QRectF ink;
    for (const QGlyphRun &run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype index = 0; index < glyphs.size() && index < positions.size(); ++index)
            ink |= font.boundingRect(glyphs.at(index)).translated(positions.at(index));
    }
    return ink;
}

} // namespace

void paintPrintedFieldText(QPainter &painter, const QRect &line, const QString &text, const QFont &font,
                           const std::optional<QRect> &room)
{
    // The field takes its direction from its text, whatever the direction of the widgets around it.
    const bool rightToLeft = text.isRightToLeft();
    QTextLayout layout(text, font);
    // The glyphs shaped for the line are the ones drawn: without the cache Qt would shape them again.
    layout.setCacheEnabled(true);
    QTextOption option = layout.textOption();
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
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
    } else if (rightToLeft) {
        // A text that fits stands at the right end, where the field aligns it (by its advance alone).
        scroll = qRound(laidOut.naturalTextWidth()) + 2 - line.width();
    }
    const QPoint origin = line.topLeft() - QPoint(scroll, qRound(laidOut.ascent()) - metrics.ascent());
    // A clip that cuts nothing is left out: on a PDF every clip writes the painter's whole state again.
    // A pixel of margin keeps the edges of glyphs that touch the room's border as the clip would.
    const bool clipped = room && !QRectF(room->adjusted(1, 1, -1, -1)).contains(inkRect(laidOut).translated(origin));
    if (!clipped) {
        layout.draw(&painter, origin);
        return;
    }
    painter.save();
    painter.setClipRect(*room, Qt::IntersectClip);
    layout.draw(&painter, origin);
    painter.restore();
}

} // namespace qw
