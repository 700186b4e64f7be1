#include "structure/PrintedParagraphTitle.h"

#include "structure/PrintedFieldLine.h"
#include "window/DisclosureArrow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

namespace qw {

namespace {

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

PrintedParagraphTitle::PrintedParagraphTitle(const QString &title, const QFont &font, bool open, double arrowScaleFactor)
    : title_(title), font_(font), open_(open), arrowScaleFactor_(arrowScaleFactor)
{
    const TitleFieldHints &field = titleFieldHints(font);
    const int box = DisclosureArrow::boxSize;
    hint_ = QSize(box + field.hint.width(), std::max(box, field.hint.height()));
    minimumHint_ = QSize(box + field.minimumHint.width(), std::max(box, field.hint.height()));
}

QRect PrintedParagraphTitle::titleRect(const QRect &line)
{
    const int box = DisclosureArrow::boxSize;
    return QRect(line.x() + box, line.y(), std::max(0, line.width() - box), line.height());
}

void PrintedParagraphTitle::paint(QPainter &painter, const QRect &line, const QPalette &palette) const
{
    const int box = DisclosureArrow::boxSize;
    // The arrow's box stands centred in the line's height, on the background it is drawn on.
    const QPoint arrowOrigin(line.x(), line.y() + (line.height() - box) / 2);
    painter.fillRect(QRect(arrowOrigin, QSize(box, box)), palette.base());
    DisclosureArrow::paintArrow(painter, open_, arrowScaleFactor_, palette.windowText(), arrowOrigin);
    paintTitle(painter, line, palette);
}

void PrintedParagraphTitle::paintTitle(QPainter &painter, const QRect &line, const QPalette &palette) const
{
    const QRect field = titleRect(line);
    if (field.isEmpty() || title_.isEmpty())
        return;
    const QString text = shownTitleText(title_);
    // The pen stays the text's: everything painted after the title sets its own, and on a PDF restoring
    // the painter would write its state once more for each title.
    painter.setPen(palette.color(QPalette::Text));
    paintPrintedFieldText(painter, printedFieldLineRect(field, font_, text), text, font_, field);
}

} // namespace qw
