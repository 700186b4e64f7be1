/*
 * Paints a page's title where the window's title field would show it, with geometry read from a
 * temporary field that is never shown. Size hints, line rectangle and painting all go through
 * measured(), which builds that field once per font and application style and then keeps only its
 * values. The text is taken at construction, so a later change of the page's title does not reach
 * this widget.
 */
#include "structure/PrintedPageTitle.h"

#include "model/Page.h"
#include "structure/PageTitleField.h"
#include "structure/PrintedFieldLine.h"

#include <QApplication>
#include <QMap>
#include <QPainter>
#include <QStyleOptionFrame>

#include <utility>

namespace qw {

// The window's title field in one font: its size hints and the margins around the room for its text.
struct MeasuredTitleField
{
    QSize hint;
    QSize minimumHint;
    QSizePolicy policy;
    QMargins contentMargins;
};

namespace {

// A field of the window's own, for the geometry its style gives it.
class MeasuringTitleField : public PageTitleField
{
public:
    explicit MeasuringTitleField(const QFont &font) : PageTitleField(nullptr, false)
    {
        setAttribute(Qt::WA_DontShowOnScreen);
        setFont(font);
        // The field is never shown, so its style has to be applied here, before measure() reads
        // sizes that depend on it.
        ensurePolished();
    }

    MeasuredTitleField measure()
    {
        MeasuredTitleField measured;
        measured.hint = sizeHint();
        measured.minimumHint = minimumSizeHint();
        measured.policy = sizePolicy();
        resize(measured.hint);
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
        const QMargins textMargins = this->textMargins();
        // Kept as distances from the edges so that they fit a title of any size: in a field
        // spanning x 0 to 99, contents from 2 to 97 give 2 on the left and 2 on the right.
        measured.contentMargins = QMargins(contents.left() - rect().left(), contents.top() - rect().top(),
                                           rect().right() - contents.right(), rect().bottom() - contents.bottom())
                                  + textMargins;
        return measured;
    }
};

} // namespace

PrintedPageTitle::PrintedPageTitle(Page *page, const QFont &font, QWidget *parent)
    : QWidget(parent)
    , text_(page && !page->isDeleted() ? page->title() : QString())
{
    // The font must be set before measured() is called, since it is part of the key the field's
    // values are looked up by.
    setFont(font);
    setSizePolicy(measured().policy);
}

const MeasuredTitleField &PrintedPageTitle::measured() const
{
    // Values only: no widget or font outlives the application here.
    static QMap<std::pair<QString, const QStyle *>, MeasuredTitleField> fields;
    const std::pair key{font().key(), QApplication::style()};
    auto found = fields.constFind(key);
    if (found == fields.constEnd())
        found = fields.insert(key, MeasuringTitleField(font()).measure());
    return *found;
}

QSize PrintedPageTitle::sizeHint() const
{
    return measured().hint;
}

QSize PrintedPageTitle::minimumSizeHint() const
{
    return measured().minimumHint;
}

QRect PrintedPageTitle::lineRect() const
{
    // An empty title is measured as its placeholder, so the line rectangle matches what
    // paintEvent() draws.
    return printedFieldLineRect(rect().marginsRemoved(measured().contentMargins), font(),
                                text_.isEmpty() ? PageTitleField::tr("Page") : text_);
}

void PrintedPageTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setClipRect(rect().marginsRemoved(measured().contentMargins));
    const QRect line = lineRect();
    if (text_.isEmpty()) {
        painter.setPen(palette().placeholderText().color());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font()).elidedText(PageTitleField::tr("Page"), Qt::ElideRight, line.width()));
        return;
    }
    painter.setPen(palette().color(QPalette::Text));
    paintPrintedFieldText(painter, line, text_, font());
}

} // namespace qw

#include "moc_PrintedPageTitle.cpp"
