#include "structure/PrintedParagraph.h"

#include "model/Paragraph.h"
#include "structure/ParagraphViewSetup.h"
#include "structure/PrintedParagraphText.h"

#include <QPainter>
#include <QRegion>

namespace qw {

namespace {

bool isPrintedOpen(const Paragraph &paragraph, const ParagraphViewSetup &setup)
{
    return setup.printAllExpanded || paragraph.isDisplayed();
}

} // namespace

PrintedParagraph::PrintedParagraph(Paragraph &paragraph, const ParagraphViewSetup &setup, const ItemViews &itemViews)
    : paragraph_(paragraph)
    , title_(paragraph.title(), setup.paragraphTitleFont(), isPrintedOpen(paragraph, setup), setup.currentScaleFactor())
    , indent_(qRound(setup.paragraphIndent()))
{
    if (isPrintedOpen(paragraph, setup)) {
        // The text's item views stand in the parent where setGeometry() places the text.
        PrintedParagraphText::ItemViews items;
        items.parent = itemViews.parent;
        items.framesChanged = [this, changed = itemViews.framesChanged] { changed(*this); };
        printedText_ = std::make_unique<PrintedParagraphText>(paragraph, setup, std::move(items));
        for (Paragraph *child : paragraph.sortedChildren())
            subParagraphs_.push_back(std::make_unique<PrintedParagraph>(*child, setup, itemViews));
    }
    measure();
    setup.sendDesignTick();
}

PrintedParagraph::~PrintedParagraph() = default;

void PrintedParagraph::measure()
{
    // As the window's column asks: the title line's height above the content, whose room is the text's
    // fixed size and the sub-paragraphs' sizes, one indent in; at least as wide as the title line wants.
    QSize content(0, 0);
    if (printedText_) {
        content = printedText_->size();
        for (const std::unique_ptr<PrintedParagraph> &below : subParagraphs_) {
            content.setWidth(std::max(content.width(), below->sizeHint().width()));
            content.setHeight(content.height() + below->sizeHint().height());
        }
        content.setWidth(content.width() + indent_);
    }
    const int titleWidth = std::max(title_.sizeHint().width(), title_.minimumSizeHint().width());
    sizeHint_ = QSize(std::max(content.width(), titleWidth), titleHeight() + content.height());
}

void PrintedParagraph::measureAgain()
{
    for (const std::unique_ptr<PrintedParagraph> &below : subParagraphs_)
        below->measureAgain();
    measure();
}

void PrintedParagraph::setGeometry(const QRect &rect)
{
    rect_ = rect;
    if (!printedText_)
        return;
    const QPoint textOrigin = printedTextOrigin();
    printedText_->setItemViewOrigin(textOrigin);
    // The sub-paragraphs fill the content's width below the text, each as high as it asks.
    int top = textOrigin.y() + printedText_->size().height();
    const int width = rect.width() - indent_;
    for (const std::unique_ptr<PrintedParagraph> &below : subParagraphs_) {
        below->setGeometry(QRect(textOrigin.x(), top, width, below->sizeHint().height()));
        top += below->sizeHint().height();
    }
}

QRect PrintedParagraph::titleLineRect() const
{
    return QRect(rect_.topLeft(), QSize(rect_.width(), titleHeight()));
}

QPoint PrintedParagraph::printedTextOrigin() const
{
    return printedText_ ? rect_.topLeft() + QPoint(indent_, titleHeight()) : QPoint();
}

QRectF PrintedParagraph::textLineAt(double y) const
{
    if (!printedText_)
        return {};
    const QPoint origin = printedTextOrigin();
    if (y < origin.y() || y >= origin.y() + printedText_->size().height())
        return {};
    const QRectF line = printedText_->lineRectAt(y - origin.y());
    return line.isNull() ? line : line.translated(origin);
}

bool PrintedParagraph::placeItems()
{
    return printedText_ && printedText_->placeItems();
}

void PrintedParagraph::paint(QPainter &painter, const QRegion &region, const QPalette &palette) const
{
    // Each part is painted only where the paint asks for it: a page slice that ends above a part must not
    // draw its text into the page.
    const QRect bounds = region.boundingRect();
    if (!bounds.intersects(rect_))
        return;
    if (const QRect line = titleLineRect(); region.intersects(line))
        title_.paint(painter, line, palette);
    if (!printedText_)
        return;
    const QRect text(printedTextOrigin(), printedText_->size());
    if (const QRect area = bounds.intersected(text); !area.isEmpty())
        printedText_->paint(painter, text.topLeft(), area.translated(-text.topLeft()), palette);
    for (const std::unique_ptr<PrintedParagraph> &below : subParagraphs_)
        below->paint(painter, region, palette);
}

} // namespace qw
