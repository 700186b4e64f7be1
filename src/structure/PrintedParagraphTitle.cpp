#include "structure/PrintedParagraphTitle.h"

#include "window/DisclosureArrow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QTextLayout>


namespace qw {

namespace {

// What the window's title field, a frameless QLineEdit, reserves around its text.
constexpr int titleFieldHorizontalMargin = 2;

struct TitleFieldHints
{
    QString fontKey;
    const QStyle *style = nullptr;
    QSize hint;
    QSize minimumHint;
};

// The sizes the window's title field asks for in `font`, measured once per font and style on a field of
// its own: a printed page has one title font, and building a field per paragraph is what printing avoids.
// (Only the font's key is kept: no font outlives the application in a static.)
const TitleFieldHints &titleFieldHints(const QFont &font)
{
    static TitleFieldHints measured;
    const QStyle *style = QApplication::style();
    if (measured.fontKey != font.key() || measured.style != style) {
        QLineEdit field;
        field.setFrame(false);
        field.setFont(font);
        measured = TitleFieldHints{font.key(), style, field.sizeHint(), field.minimumSizeHint()};
    }
    return measured;
}

// The title as the field shows it: control characters and separators as spaces.
QString shownTitleText(QString text)
{
    for (QChar &character : text) {
        const char16_t code = character.unicode();
        if ((code < 0x20 && code != 0x09) || character == QChar::LineSeparator || character == QChar::ParagraphSeparator
            || character == QChar::ObjectReplacementCharacter)
            character = QChar(0x20);
    }
    return text;
}

} // namespace

PrintedParagraphTitle::PrintedParagraphTitle(const QString &title, const QFont &font, bool open,
                                             double arrowScaleFactor, QWidget *parent)
    : QWidget(parent), title_(title), font_(font), open_(open), arrowScaleFactor_(arrowScaleFactor)
{
    const TitleFieldHints &field = titleFieldHints(font);
    const int box = DisclosureArrow::boxSize;
    hint_ = QSize(box + field.hint.width(), std::max(box, field.hint.height()));
    minimumHint_ = QSize(box + field.minimumHint.width(), std::max(box, field.hint.height()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRect PrintedParagraphTitle::titleRect() const
{
    const int box = DisclosureArrow::boxSize;
    return QRect(box, 0, std::max(0, width() - box), height());
}

void PrintedParagraphTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int box = DisclosureArrow::boxSize;
    // The arrow's box stands centred in the line's height, on the background it is drawn on.
    const QPoint arrowOrigin(0, (height() - box) / 2);
    painter.fillRect(QRect(arrowOrigin, QSize(box, box)), QApplication::palette().base());
    painter.save();
    painter.translate(arrowOrigin);
    DisclosureArrow::paintArrow(painter, open_, arrowScaleFactor_, palette().windowText());
    painter.restore();
    paintTitle(painter);
}

void PrintedParagraphTitle::paintTitle(QPainter &painter) const
{
    const QRect field = titleRect();
    if (field.isEmpty() || title_.isEmpty())
        return;
    const QString text = shownTitleText(title_);
    QTextLayout layout(text, font_);
    QTextOption option = layout.textOption();
    option.setTextDirection(layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();

    // The field's own placement: the line centred in its height, 2 points in from its sides, and moved
    // so that the insertion point after the text stays in sight when the text is wider than the field.
    const QFontMetrics metrics(font_);
    const int lineHeight = std::max(metrics.boundingRect(text).height(), metrics.height());
    const QRect lineRect(field.x() + titleFieldHorizontalMargin, field.y() + (field.height() - lineHeight + 1) / 2,
                         field.width() - 2 * titleFieldHorizontalMargin, lineHeight);
    const int leftBearing = std::max(0, -metrics.minLeftBearing());
    const int rightBearing = std::max(0, -metrics.minRightBearing());
    const int widthUsed = qRound(line.naturalTextWidth()) + 1 + rightBearing;
    int scroll = 0;
    if (leftBearing + widthUsed > lineRect.width()) {
        const int cursorX = qRound(line.cursorToX(int(text.size())));
        scroll = cursorX >= lineRect.width() ? cursorX - lineRect.width() + 1 : 0;
    }
    const QPoint topLeft = lineRect.topLeft() - QPoint(scroll, qRound(line.ascent()) - metrics.ascent());
    painter.save();
    painter.setClipRect(field, Qt::IntersectClip);
    painter.setPen(palette().color(QPalette::Text));
    layout.draw(&painter, topLeft, {}, QRectF(field));
    painter.restore();
}

} // namespace qw
