#include "structure/PrintedParagraphText.h"

#include "model/NewTextDefaults.h"
#include "model/Note.h"
#include "model/Paragraph.h"
#include "structure/ParagraphNoteRowLayout.h"
#include "structure/ParagraphViewSetup.h"
#include "text/ExclusionTextLayout.h"
#include "text/ParagraphTextDocument.h"
#include "text/PlaceholderMarks.h"
#include "window/ParagraphViewState.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

namespace qw {

PrintedParagraphText::PrintedParagraphText(Paragraph &paragraph, const ParagraphViewSetup &setup)
{
    const double scale = setup.currentScaleFactor();
    const double available = setup.textWidth ? setup.textWidth(paragraph) : 0.0;
    const NewTextDefaults &defaults = setup.printedTextDefaults(paragraph);
    text_.document = loadedDocument(paragraph, defaults, scale);
    Note *note = paragraph.note();
    if (note && note->isDeleted())
        note = nullptr;
    if (!note) {
        // The window's row takes the text's measured size: the full width, the height it needs.
        const QSizeF measured = text_.document->textSize(available, {});
        text_.frame = QRect(0, 0, std::max(0, qRound(measured.width())), std::max(1, qRound(measured.height())));
        text_.document->setTextWidth(text_.frame.width());
        size_ = text_.frame.size();
        return;
    }
    // The printed side note takes its default share; the text is measured in the rest, the note in its share.
    const double share = ParagraphViewState::defaultRelativeNoteWidth;
    note_ = Column{loadedDocument(*note, defaults, scale), {}};
    const QSizeF textSize = text_.document->textSize(available * (1.0 - share), {});
    const QSizeF noteSize = note_->document->textSize(available * share, {});
    const ParagraphNoteRowLayout::Columns columns = ParagraphNoteRowLayout::columns(
        available, ParagraphNoteRowLayout::laidOutShare(share, setup.printAllExpanded), textSize, noteSize);
    const int textWidth = qRound(columns.textWidth);
    const int noteWidth = qRound(columns.noteWidth);
    text_.document->setTextWidth(textWidth);
    note_->document->setTextWidth(noteWidth);
    const int height = std::max(1, qRound(columns.height));
    text_.frame = QRect(0, 0, textWidth, height);
    if (columns.noteWidth > 0)
        note_->frame = QRect(textWidth + int(ParagraphNoteRowLayout::separatorWidth), 0, noteWidth, height);
    size_ = QSize(std::max(0, qRound(available)), height);
}

PrintedParagraphText::~PrintedParagraphText() = default;

std::unique_ptr<ParagraphTextDocument> PrintedParagraphText::loadedDocument(const ParagraphProtocol &holder,
                                                                           const NewTextDefaults &defaults,
                                                                           double scaleFactor)
{
    auto document = std::make_unique<ParagraphTextDocument>();
    // The marks of anchors and links keep their room in the line; printed, they are not drawn.
    new PlaceholderMarks(*document);
    // Wrapped as the window's editor wraps it.
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    document->setParagraphTextFont(defaults.font);
    document->rescale(scaleFactor);
    const std::optional<AttributedString> stored = holder.text();
    if (stored && !stored->isEmpty()) {
        document->loadStoredText(*stored);
    } else {
        // An empty text keeps the paragraph font and style in its one empty line, as in the window.
        document->loadStoredText(AttributedString(QStringLiteral(" "), TextAttributes::withFontAndStyle(defaults.font, defaults.style)));
        QTextCursor cursor(document.get());
        const QTextCharFormat typing = document->begin().begin().fragment().charFormat();
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setBlockCharFormat(typing);
    }
    return document;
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
                     QApplication::palette().base());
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
    context.clip = QRectF(shown.translated(-column.frame.topLeft()));
    painter.setClipRect(context.clip, Qt::IntersectClip);
    column.document->documentLayout()->draw(&painter, context);
    painter.restore();
}

QRectF PrintedParagraphText::lineRectAt(double y) const
{
    // The text's and the side note's lines at y, which a page must cut neither of.
    const QRectF line = lineInColumn(text_, y);
    return note_ ? line | lineInColumn(*note_, y) : line;
}

QRectF PrintedParagraphText::lineInColumn(const Column &column, double y)
{
    if (column.frame.isEmpty() || y < column.frame.top() || y >= column.frame.top() + column.frame.height())
        return {};
    const std::vector<ExclusionTextLayout::LineFragment> lines = column.document->exclusionLayout()->lineFragments(
        QRectF(0, y - column.frame.top(), std::max(1, column.frame.width()), 1));
    return lines.empty() ? QRectF() : lines.front().rect.translated(column.frame.topLeft());
}

} // namespace qw
