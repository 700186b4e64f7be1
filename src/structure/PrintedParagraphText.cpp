#include "structure/PrintedParagraphText.h"

#include "app/QuirewrightDocument.h"
#include "model/NewTextDefaults.h"
#include "model/Note.h"
#include "model/Paragraph.h"
#include "structure/ParagraphNoteRowLayout.h"
#include "structure/ParagraphViewSetup.h"
#include "structure/PrintedTextItems.h"
#include "text/ExclusionTextLayout.h"
#include "text/ParagraphItemPlacement.h"
#include "text/ParagraphTextDocument.h"
#include "text/PlaceholderMarks.h"
#include "text/RuledLines.h"
#include "window/ParagraphViewState.h"
#include "window/WindowContentViewState.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QtMath>

namespace qw {

PrintedParagraphText::Column::Column() = default;
PrintedParagraphText::Column::~Column() = default;

PrintedParagraphText::PrintedParagraphText(Paragraph &paragraph, const ParagraphViewSetup &setup, ItemViews itemViews)
    : available_(setup.textWidth ? setup.textWidth(paragraph) : 0.0)
    , printAllExpanded_(setup.printAllExpanded)
    , itemViews_(std::move(itemViews))
{
    const double scale = setup.currentScaleFactor();
    const NewTextDefaults &defaults = setup.printedTextDefaults(paragraph);
    loadDocument(text_, paragraph, defaults, scale);
    Note *note = paragraph.note();
    if (note && note->isDeleted())
        note = nullptr;
    if (!note) {
        // The window's row takes the text's measured size: the full width, the height it needs.
        text_.measuredWidth = available_;
        layOutColumn(text_, paragraph, available_ > 0.0 ? qRound(available_) : 0, defaults);
        measure();
        return;
    }
    // The printed side note takes its default share; the text is measured in the rest, the note in its share.
    const double share = ParagraphViewState::defaultRelativeNoteWidth;
    note_.emplace();
    loadDocument(*note_, *note, defaults, scale);
    text_.measuredWidth = available_ * (1.0 - share);
    note_->measuredWidth = available_ * share;
    const ParagraphNoteRowLayout::Columns columns = ParagraphNoteRowLayout::columns(
        available_, ParagraphNoteRowLayout::laidOutShare(share, printAllExpanded_), {}, {});
    layOutColumn(text_, paragraph, qRound(columns.textWidth), defaults);
    layOutColumn(*note_, *note, qRound(columns.noteWidth), defaults);
    measure();
}

PrintedParagraphText::~PrintedParagraphText() = default;

void PrintedParagraphText::loadDocument(Column &column, const ParagraphProtocol &holder, const NewTextDefaults &defaults,
                                        double scaleFactor)
{
    column.document = std::make_unique<ParagraphTextDocument>();
    ParagraphTextDocument &document = *column.document;
    // The marks of anchors and links keep their room in the line; printed, they are not drawn. A file
    // reference's placeholder takes the room of its view.
    new PlaceholderMarks(document, [&column](const QUuid &itemId) {
        return column.items ? column.items->inlineRoom(itemId) : std::nullopt;
    });
    // Wrapped as the window's editor wraps it.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setParagraphTextFont(defaults.font);
    document.rescale(scaleFactor);
    const std::optional<AttributedString> stored = holder.text();
    if (stored && !stored->isEmpty()) {
        document.loadStoredText(*stored);
    } else {
        // An empty text keeps the paragraph font and style in its one empty line, as in the window.
        document.loadStoredText(AttributedString(QStringLiteral(" "), TextAttributes::withFontAndStyle(defaults.font, defaults.style)));
        QTextCursor cursor(&document);
        const QTextCharFormat typing = document.begin().begin().fragment().charFormat();
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setBlockCharFormat(typing);
    }
}

void PrintedParagraphText::layOutColumn(Column &column, ModelObject &holder, int laidOutWidth,
                                        const NewTextDefaults &defaults)
{
    column.document->setTextWidth(laidOutWidth);
    if (!PrintedTextItems::holdsItems(&holder))
        return;
    PrintedTextItems::Setup items;
    items.holder = &holder;
    items.document = column.document.get();
    items.column.measuredWidth = column.measuredWidth;
    items.column.laidOutWidth = laidOutWidth;
    items.column.itemFrameWidth = ParagraphItemPlacement::placedFrameWidth(holder.owningDocument());
    items.column.frameWidthBelowLine = ParagraphItemPlacement::frameWidthBelowLine(holder.owningDocument());
    items.column.window = contentViewStateOf(dynamic_cast<QuirewrightDocument *>(holder.owningDocument()));
    items.paragraphFontFamily = defaults.font.family();
    items.viewParent = itemViews_.parent;
    items.framesChanged = itemViews_.framesChanged;
    column.items = std::make_unique<PrintedTextItems>(std::move(items));
    column.items->place();
}

QSizeF PrintedParagraphText::measuredSize(const Column &column) const
{
    // The editor's text takes in the frames of its items.
    return column.document->textSize(column.measuredWidth, column.items ? column.items->frames() : QList<QRectF>());
}

bool PrintedParagraphText::holdsItems() const
{
    return text_.items || (note_ && note_->items);
}

int PrintedParagraphText::laidOutHeight(const Column &column) const
{
    // The lines at the width they are drawn at may wrap further down than at the width the editor measures
    // them at (a side note is measured in its whole share and drawn in that share less the separator's
    // room): as in the window's row, the room never cuts them off. Beside items it reaches down to the
    // layout's bottom, the spacing below the last line included.
    if (holdsItems())
        return qCeil(column.document->size().height());
    return qRound(column.document->exclusionLayout()->usedRect().bottom());
}

void PrintedParagraphText::measure()
{
    if (!note_) {
        const QSizeF measured = measuredSize(text_);
        text_.frame = QRect(0, 0, std::max(0, qRound(measured.width())),
                            std::max({1, qRound(measured.height()), laidOutHeight(text_)}));
        size_ = text_.frame.size();
    } else {
        const ParagraphNoteRowLayout::Columns columns = ParagraphNoteRowLayout::columns(
            available_, ParagraphNoteRowLayout::laidOutShare(ParagraphViewState::defaultRelativeNoteWidth, printAllExpanded_),
            measuredSize(text_), measuredSize(*note_));
        const int textWidth = qRound(columns.textWidth);
        const int height = std::max({1, qRound(columns.height), laidOutHeight(text_), laidOutHeight(*note_)});
        text_.frame = QRect(0, 0, textWidth, height);
        if (columns.noteWidth > 0)
            note_->frame = QRect(textWidth + int(ParagraphNoteRowLayout::separatorWidth), 0, qRound(columns.noteWidth), height);
        size_ = QSize(std::max(0, qRound(available_)), height);
    }
    placeItemViews();
}

void PrintedParagraphText::setItemViewOrigin(const QPoint &origin)
{
    if (origin == itemViews_.origin)
        return;
    itemViews_.origin = origin;
    placeItemViews();
}

void PrintedParagraphText::placeItemViews()
{
    for (const Column *column : {&text_, note_ ? &*note_ : nullptr})
        if (column && column->items)
            column->items->setViewOrigin(itemViews_.origin + column->frame.topLeft());
}

bool PrintedParagraphText::placeItems()
{
    for (Column *column : {&text_, note_ ? &*note_ : nullptr})
        if (column && column->items)
            column->items->place();
    const QSize former = size_;
    measure();
    return size_ != former;
}

QList<QWidget *> PrintedParagraphText::itemViews() const
{
    QList<QWidget *> views;
    for (const Column *column : {&text_, note_ ? &*note_ : nullptr})
        if (column && column->items)
            views.append(column->items->views());
    return views;
}

void PrintedParagraphText::paint(QPainter &painter, const QPoint &origin, const QRect &area,
                                 const QPalette &palette) const
{
    // The places are moved by `origin` rather than by a translated painter: on a PDF every change of the
    // painter's transformation writes its whole state again.
    paintColumn(painter, text_, origin, area, palette);
    if (!note_ || note_->frame.isEmpty())
        return;
    // The separator's strip between the columns: the background, with a thin line in its middle.
    const int separatorLeft = text_.frame.right() + 1;
    const int separatorWidth = int(ParagraphNoteRowLayout::separatorWidth);
    painter.fillRect(QRect(separatorLeft, 0, separatorWidth, size_.height()).translated(origin),
                     palette.base());
    QColor divider = palette.color(QPalette::WindowText);
    divider.setAlphaF(0.25);
    painter.fillRect(QRect(separatorLeft + separatorWidth / 2, 0, 1, size_.height()).translated(origin), divider);
    paintColumn(painter, *note_, origin, area, palette);
}

void PrintedParagraphText::paintColumn(QPainter &painter, const Column &column, const QPoint &origin,
                                       const QRect &area, const QPalette &palette) const
{
    const QRect shown = area.intersected(column.frame);
    if (shown.isEmpty())
        return;
    painter.save();
    painter.translate(origin + column.frame.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette;
    const QRectF clip(shown.translated(-column.frame.topLeft()));
    painter.setClipRect(clip, Qt::IntersectClip);
    context.clip = printedLinesClip(clip);
    column.document->documentLayout()->draw(&painter, context);
    painter.restore();
}

QRectF PrintedParagraphText::lineRectAt(double y) const
{
    // The text's and the side note's lines at y, which a page must cut neither of.
    const QRectF line = lineInColumn(text_, y, holdsItems());
    return note_ ? line | lineInColumn(*note_, y, holdsItems()) : line;
}

QRectF PrintedParagraphText::lineInColumn(const Column &column, double y, bool holdsItems)
{
    if (column.frame.isEmpty() || y < column.frame.top() || y >= column.frame.top() + column.frame.height())
        return {};
    const std::vector<ExclusionTextLayout::LineFragment> lines = column.document->exclusionLayout()->lineFragments(
        QRectF(0, y - column.frame.top(), std::max(1, column.frame.width()), 1));
    if (lines.empty())
        return {};
    if (!holdsItems)
        return lines.front().rect.translated(column.frame.topLeft());
    // Beside items a row holds a line on either side of them, and a page must cut none of the lines there.
    QRectF united;
    for (const ExclusionTextLayout::LineFragment &line : lines)
        united |= line.rect;
    return united.translated(column.frame.topLeft());
}

} // namespace qw
