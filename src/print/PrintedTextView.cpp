#include "print/PrintedTextView.h"

#include "platform/text/AttributedString.h"
#include "text/RuledLines.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

QPalette lightPrintPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Link, QColor(0, 90, 200));
    return palette;
}

void insertPlaceholderNote(QTextDocument &document, const QString &note)
{
    if (note.isEmpty())
        return;
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::Start);
    QTextCharFormat format;
    format.setForeground(QColor(120, 120, 120));
    format.setFontItalic(true);
    format.setFontPointSize(8);
    cursor.insertText(note, format);
    cursor.insertBlock();
}

// A text layout normally drops its shaped glyphs once its lines are laid out, and shapes the text again
// when it is drawn. Printed text is laid out once and then drawn, so each block keeps its glyphs: the
// text is shaped once, for the cost of holding this one object's glyphs until it is printed.
void keepShapedGlyphs(QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
}

} // namespace

PrintedTextView::PrintedTextView(const QString &placeholderNote, const AttributedString &text, double scaleFactor,
                                 double pageWidth, QWidget *parent)
    : PrintedView(parent)
    , scaleFactor_(scaleFactor > 0 ? scaleFactor : 1.0)
{
    document_.setUndoRedoEnabled(false);
    document_.setDocumentMargin(0);
    if (pageWidth > 0)
        document_.setTextWidth(pageWidth / scaleFactor_);
    // One edit block: the text is laid out once, when it is complete, not after every run.
    QTextCursor block(&document_);
    block.beginEditBlock();
    text.writeTo(document_);
    insertPlaceholderNote(document_, placeholderNote);
    block.endEditBlock();
    keepShapedGlyphs(document_);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

PrintedTextView::~PrintedTextView() = default;

int PrintedTextView::layoutForWidth(int width)
{
    document_.setTextWidth(std::max(1.0, width / scaleFactor_));
    const int height = std::max(1, int(std::ceil(document_.size().height() * scaleFactor_)));
    collectLines();
    setFixedSize(width, height);
    return height;
}

void PrintedTextView::collectLines()
{
    lines_.clear();
    QAbstractTextDocumentLayout *layout = document_.documentLayout();
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *lines = block.layout();
        if (!lines)
            continue;
        const QPointF blockTopLeft = layout->blockBoundingRect(block).topLeft();
        for (int index = 0; index < lines->lineCount(); ++index) {
            const QRectF line = lines->lineAt(index).rect().translated(blockTopLeft);
            lines_.emplace_back(line.topLeft() * scaleFactor_, line.size() * scaleFactor_);
        }
    }
    // Lines of tables and frames need not come in order of their position.
    std::sort(lines_.begin(), lines_.end(), [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
}

QRectF PrintedTextView::lineRectAt(double y) const
{
    return rowHolding(lines_, y);
}

void PrintedTextView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.scale(scaleFactor_, scaleFactor_);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = lightPrintPalette();
    const QRectF exposed = QRectF(event->rect());
    const QRectF clip(exposed.topLeft() / scaleFactor_, exposed.size() / scaleFactor_);
    painter.setClipRect(clip);
    context.clip = printedLinesClip(clip, 2.0 / scaleFactor_);
    document_.documentLayout()->draw(&painter, context);
}

} // namespace qw

#include "moc_PrintedTextView.cpp"
