/*
 * Reserves room in a text's layout for placeholder characters and paints small marks there.
 * markPlaceholders gives the characters the object type under which the constructors register this
 * handler; from then on the layout calls intrinsicSize for the room and drawObject for the
 * picture. Both sort a format through markKindOf, so size and picture agree on the kind. The room
 * of items standing in the line comes from the controller's item hosting or, for a printed
 * document, from a callback.
 */
#include "text/PlaceholderMarks.h"

#include "text/ParagraphItemHosting.h"
#include "text/ParagraphItemHostingController.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/PlaceholderRuns.h"
#include "text/TextScaling.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>

namespace qw {

namespace {

const QColor itemMarkColor(0, 255, 0);
const QColor markBlue(0, 122, 255);

enum class MarkKind { none, item, anchor, link };

// The first key with a non-empty string wins, so a format carrying both an anchor and a link
// counts as an anchor. `value`, when given, receives that string and is left untouched when the
// result is MarkKind::none.
MarkKind markKindOf(const QTextFormat &format, QString *value = nullptr)
{
    const QTextCharFormat charFormat = format.toCharFormat();
    // An item key decides alone, then an anchor, then a link.
    for (const auto &[key, kind] : {std::pair{PlaceholderKey::paragraphItem, MarkKind::item},
                                    std::pair{PlaceholderKey::linkTarget, MarkKind::anchor},
                                    std::pair{PlaceholderKey::link, MarkKind::link}}) {
        const QString found = placeholderValue(charFormat, key);
        if (!found.isEmpty()) {
            if (value)
                *value = found;
            return kind;
        }
    }
    return MarkKind::none;
}

void drawLinkArrow(QPainter &painter, const QRectF &rect)
{
    // A circle holding an arrow that turns up and back to the left.
    const double side = std::min(rect.width(), rect.height()) - 1.0;
    // The 1.0 taken off the side leaves half a unit all round for the pen: a rect of 13 by 13
    // gives a circle 12 across, so r is 6 and the arrow below scales with it.
    const QRectF circle(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.setPen(QPen(markBlue, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    const QPointF c = circle.center();
    const double r = side / 2;
    QPainterPath arrow;
    arrow.moveTo(c.x() + 0.45 * r, c.y() + 0.45 * r);
    arrow.lineTo(c.x() + 0.45 * r, c.y());
    arrow.quadTo(c.x() + 0.45 * r, c.y() - 0.3 * r, c.x(), c.y() - 0.3 * r);
    arrow.lineTo(c.x() - 0.45 * r, c.y() - 0.3 * r);
    painter.drawPath(arrow);
    QPainterPath head;
    head.moveTo(c.x() - 0.2 * r, c.y() - 0.6 * r);
    head.lineTo(c.x() - 0.5 * r, c.y() - 0.3 * r);
    head.lineTo(c.x() - 0.2 * r, c.y());
    painter.drawPath(head);
}

} // namespace

PlaceholderMarks::PlaceholderMarks(ParagraphTextController &text) : QObject(&text), text_(&text)
{
    text.document()->documentLayout()->registerHandler(markObjectType, this);
}

// text_ stays null here, which makes drawObject return at once, while intrinsicSize still answers
// and so keeps the line breaks of the printed text.
PlaceholderMarks::PlaceholderMarks(QTextDocument &printedDocument, InlineRoom inlineRoom)
    : QObject(&printedDocument), inlineRoom_(std::move(inlineRoom))
{
    printedDocument.documentLayout()->registerHandler(markObjectType, this);
}

QSizeF PlaceholderMarks::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    const QFontMetricsF metrics(format.toCharFormat().font());
    QString value;
    switch (markKindOf(format, &value)) {
    case MarkKind::item:
        if (const std::optional<QSizeF> room = inlineRoomOf(QUuid(value)))
            return *room;
        // The pin's height follows the font of the placeholder, and so does the anchor's; the link
        // mark alone has a fixed height.
        return {itemMarkWidth, metrics.ascent() + metrics.descent()};
    case MarkKind::anchor: return {anchorMarkWidth, metrics.ascent()};
    case MarkKind::link: return {linkMarkSize, linkMarkSize};
    case MarkKind::none: break;
    }
    return {};
}

// A callback, when set, decides alone, even when it answers none. Without one the controller's
// hosting is asked, and only a hosted file reference yields a size. An empty result sends
// intrinsicSize back to the size of the pin.
std::optional<QSizeF> PlaceholderMarks::inlineRoomOf(const QUuid &itemId) const
{
    if (inlineRoom_)
        return inlineRoom_(itemId);
    if (!text_)
        return std::nullopt;
    const ParagraphItemHostingController *host = text_->itemHosting().hostFor(itemId);
    if (host && host->item() && host->item()->kind() == ParagraphItemKind::fileReference)
        return host->exclusionRect().size();
    return std::nullopt;
}

void PlaceholderMarks::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format)
{
    if (!text_ || text_->isPrinting())
        return;
    QString value;
    const MarkKind kind = markKindOf(format, &value);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case MarkKind::item: {
        const ParagraphItemHostingController *host = text_->itemHosting().hostFor(QUuid(value));
        // This leaves the switch and not the method, so the painter's state saved above is still
        // restored.
        if (host && host->item() && host->item()->kind() == ParagraphItemKind::fileReference)
            break;
        const double middle = rect.left() + rect.width() / 2;
        painter->setPen(QPen(itemMarkColor, 1.0));
        painter->setBrush(itemMarkColor);
        // The stem ends inside the head. In a rect 5 wide starting at x = 0 the stem stands at 2.5
        // and the head spans 1 to 4, so the two are centred on each other.
        painter->drawLine(QPointF(middle, rect.bottom()), QPointF(middle, rect.top() + 2.0));
        painter->drawEllipse(QRectF(rect.right() - 4.0, rect.top() + 1.0, 3.0, 3.0));
        break;
    }
    case MarkKind::anchor: {
        painter->setPen(QPen(markBlue, 1.0));
        painter->setBrush(markBlue);
        // In a room 8 wide the dot of 6 starts 1 from the left. In a rect smaller than the dot,
        // the lower bound of 0 keeps the dot at the top left corner and lets it run over on the
        // right and below only.
        const QPointF topLeft(rect.left() + std::max(0.0, (rect.width() - anchorDotDiameter) / 2),
                              rect.top() + std::max(0.0, (rect.height() - anchorDotDiameter) / 2));
        painter->drawEllipse(QRectF(topLeft, QSizeF(anchorDotDiameter, anchorDotDiameter)));
        break;
    }
    case MarkKind::link: drawLinkArrow(*painter, rect); break;
    case MarkKind::none: break;
    }
    painter->restore();
}

void PlaceholderMarks::markPlaceholders(QTextDocument &document)
{
    QTextCursor cursor(&document);
    for (const char *key : {PlaceholderKey::paragraphItem, PlaceholderKey::linkTarget, PlaceholderKey::link}) {
        // The runs are collected before the loop changes formats, and a change of format moves no
        // text, so their locations stay valid throughout.
        for (const PlaceholderRun &run : placeholderRuns(document, key)) {
            cursor.setPosition(run.location);
            cursor.setPosition(run.location + 1, QTextCursor::KeepAnchor);
            // A cursor reports the format of the character before its position, which at location
            // + 1 is the placeholder itself. Skipping those already marked means a second call
            // changes nothing.
            if (cursor.charFormat().objectType() == markObjectType)
                continue;
            QTextCharFormat object;
            object.setObjectType(markObjectType);
            cursor.mergeCharFormat(object);
        }
    }
}

} // namespace qw

#include "moc_PlaceholderMarks.cpp"
