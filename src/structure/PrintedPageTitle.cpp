#include "structure/PrintedPageTitle.h"

#include "model/Page.h"
#include "structure/PageTitleField.h"

#include <QApplication>
#include <QMap>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTextLayout>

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
        measured.contentMargins = QMargins(contents.left() - rect().left(), contents.top() - rect().top(),
                                           rect().right() - contents.right(), rect().bottom() - contents.bottom())
                                  + textMargins;
        return measured;
    }
};

// QLineEdit's fixed margins between its contents and its text.
constexpr int lineEditHorizontalMargin = 2;

} // namespace

PrintedPageTitle::PrintedPageTitle(Page *page, const QFont &font, QWidget *parent)
    : QWidget(parent)
    , text_(page && !page->isDeleted() ? page->title() : QString())
{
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
    // As QLineEdit places its line: centred in its contents, 2 points in from either side.
    const QRect contents = rect().marginsRemoved(measured().contentMargins);
    const QFontMetrics metrics(font());
    const QString shown = text_.isEmpty() ? PageTitleField::tr("Page") : text_;
    const int lineHeight = std::max(metrics.boundingRect(shown).height(), metrics.height());
    const int top = contents.y() + (contents.height() - lineHeight + 1) / 2;
    return QRect(contents.x() + lineEditHorizontalMargin, top, contents.width() - 2 * lineEditHorizontalMargin, lineHeight);
}

void PrintedPageTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setClipRect(rect().marginsRemoved(measured().contentMargins));
    const QRect line = lineRect();
    const QFontMetrics metrics(font());
    if (text_.isEmpty()) {
        painter.setPen(palette().placeholderText().color());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(PageTitleField::tr("Page"), Qt::ElideRight, line.width()));
        return;
    }
    QTextLayout layout(text_, font());
    QTextOption option = layout.textOption();
    option.setTextDirection(layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    const QTextLine laidOut = layout.createLine();
    layout.endLayout();
    // The field's own scrolling: a text that does not fit is moved so that the insertion point, left at its
    // end when the field took the text, stays in sight.
    const int leftBearing = std::max(0, -metrics.minLeftBearing());
    const int rightBearing = std::max(0, -metrics.minRightBearing());
    const int widthUsed = qRound(laidOut.naturalTextWidth()) + 1 + rightBearing;
    const int cursorX = qRound(laidOut.cursorToX(int(text_.size())));
    const int scroll = leftBearing + widthUsed > line.width() && cursorX >= line.width() ? cursorX - line.width() + 1 : 0;
    const QPoint topLeft = line.topLeft() - QPoint(scroll, qRound(laidOut.ascent()) - metrics.ascent());
    painter.setPen(palette().color(QPalette::Text));
    layout.draw(&painter, topLeft);
}

} // namespace qw
