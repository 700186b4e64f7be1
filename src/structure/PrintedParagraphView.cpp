#include "structure/PrintedParagraphView.h"

#include "model/Paragraph.h"
#include "structure/ParagraphViewSetup.h"
#include "structure/PrintedParagraphText.h"
#include "structure/PrintedParagraphTitle.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace qw {

namespace {

bool isPrintedOpen(const Paragraph &paragraph, const ParagraphViewSetup &setup)
{
    return setup.printAllExpanded || paragraph.isDisplayed();
}

} // namespace

PrintedParagraphView::PrintedParagraphView(Paragraph *paragraph, std::shared_ptr<const ParagraphViewSetup> setup,
                                           QWidget *parent)
    : QWidget(parent)
    , paragraph_(paragraph)
    , setup_(std::move(setup))
    , title_(paragraph->title(), setup_->paragraphTitleFont(), isPrintedOpen(*paragraph, *setup_),
             setup_->currentScaleFactor())
{
    // The window's paragraph: a column of the title line and, while open, the content below it. The
    // title line is painted in the room the column leaves above the content. A closed paragraph, and
    // an open one whose content is its painted text alone (most printed paragraphs), needs no layout:
    // the view places its text itself, where the column would, and spares two layouts per paragraph.
    const bool open = isPrintedOpen(*paragraph, *setup_);
    const QList<Paragraph *> children = open ? paragraph_->sortedChildren() : QList<Paragraph *>();
    if (open && children.isEmpty()) {
        printedText_ = makePrintedText();
    } else if (open) {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, title_.sizeHint().height(), 0, 0);
        column->setSpacing(0);
        buildContent(column, children);
    }
    setup_->sendDesignTick();
}

PrintedParagraphView::~PrintedParagraphView() = default;

void PrintedParagraphView::buildContent(QVBoxLayout *column, const QList<Paragraph *> &children)
{
    // The content stands one indent in: the indent is the stack's left margin, which places it as a
    // spacer beside it would, with one layout less per printed paragraph.
    auto *stack = new QVBoxLayout;
    stack->setContentsMargins(contentIndent(), 0, 0, 0);
    stack->setSpacing(0);
    addTextRow(stack);
    for (Paragraph *child : children) {
        auto *view = new PrintedParagraphView(child, setup_, this);
        stack->addWidget(view);
        subParagraphs_.append(view);
    }
    column->addLayout(stack);
}

void PrintedParagraphView::addTextRow(QVBoxLayout *stack)
{
    printedText_ = makePrintedText();
    const QSize room = printedText_->size();
    printedTextRoom_ = new QSpacerItem(room.width(), room.height(), QSizePolicy::Fixed, QSizePolicy::Fixed);
    stack->addItem(printedTextRoom_);
}

std::unique_ptr<PrintedParagraphText> PrintedParagraphView::makePrintedText()
{
    // The text's room comes first in the content, one indent in, below the title line: its item views
    // stand there in this view.
    PrintedParagraphText::ItemViews items;
    items.parent = this;
    items.origin = QPoint(contentIndent(), title_.sizeHint().height());
    items.framesChanged = [this] { placeItemsLater(); };
    return std::make_unique<PrintedParagraphText>(*paragraph_, *setup_, std::move(items));
}

void PrintedParagraphView::placeItemsLater()
{
    // A view proposes its frame as it settles (a table measures its columns, a legend its text): the
    // items are placed again once per event, and the view takes the text's new size.
    if (itemPlacementPending_)
        return;
    itemPlacementPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            itemPlacementPending_ = false;
            setup_->sendDesignTick();
            if (!printedText_->placeItems())
                return;
            if (printedTextRoom_) {
                const QSize room = printedText_->size();
                printedTextRoom_->changeSize(room.width(), room.height(), QSizePolicy::Fixed, QSizePolicy::Fixed);
                layout()->invalidate();
            }
            updateGeometry();
            update();
        },
        Qt::QueuedConnection);
}

QList<PrintedParagraphView *> PrintedParagraphView::subParagraphViews() const
{
    return subParagraphs_;
}

QRect PrintedParagraphView::titleLineRect() const
{
    return QRect(0, 0, width(), title_.sizeHint().height());
}

int PrintedParagraphView::contentIndent() const
{
    return qRound(setup_->paragraphIndent());
}

QSize PrintedParagraphView::columnSize() const
{
    // The column's layout would ask for as much: the title line's height above the text's room, which
    // stands one indent in and takes its size alone (its room is fixed).
    const int titleHeight = title_.sizeHint().height();
    if (!printedText_)
        return {0, titleHeight};
    const QSize room = printedText_->size();
    return {contentIndent() + room.width(), titleHeight + room.height()};
}

QSize PrintedParagraphView::sizeHint() const
{
    const QSize column = layout() ? QWidget::sizeHint() : columnSize();
    return column.expandedTo(QSize(title_.sizeHint().width(), 0));
}

QSize PrintedParagraphView::minimumSizeHint() const
{
    const QSize column = layout() ? QWidget::minimumSizeHint() : columnSize();
    return column.expandedTo(QSize(title_.minimumSizeHint().width(), 0));
}

QPoint PrintedParagraphView::printedTextOrigin() const
{
    if (printedTextRoom_)
        return printedTextRoom_->geometry().topLeft();
    return printedText_ ? QPoint(contentIndent(), title_.sizeHint().height()) : QPoint();
}

void PrintedParagraphView::paintEvent(QPaintEvent *event)
{
    // Each part is painted only where the paint asks for it, as a widget of its own would be: a page
    // slice that ends above a part must not draw its text into the page.
    QPainter painter(this);
    if (const QRect line = titleLineRect(); event->region().intersects(line))
        title_.paint(painter, line, palette(), layoutDirection());
    if (!printedText_)
        return;
    const QRect text(printedTextOrigin(), printedText_->size());
    if (const QRect area = event->rect().intersected(text); !area.isEmpty())
        printedText_->paint(painter, text.topLeft(), area.translated(-text.topLeft()), palette());
}

} // namespace qw

#include "moc_PrintedParagraphView.cpp"
