#pragma once

#include "structure/PrintedParagraphTitle.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPalette;
class QRegion;
class QWidget;

namespace qw {

class Paragraph;
class PrintedParagraphText;
struct ParagraphViewSetup;

// The printed form of a paragraph and, recursively, of its open sub-paragraphs, as the window lays out a
// paragraph: the title line across the top, then, while the paragraph is open, one indent further in,
// its text (beside its side note) and its sub-paragraphs across the rest of its width. It is a plain
// object, placed and painted by the page's paragraphs view: a widget per printed paragraph would cost its
// building, polishing, layouts and teardown, a thousand times over for a long document.
//
// Its geometry is in the coordinates of the item views' parent (the paragraphs view), where it paints.
class PrintedParagraph
{
public:
    // Where the item views of the texts go, and what runs when one of them proposed a new frame after the
    // items were placed (with the paragraph whose text holds it; placeItems() then places them again).
    struct ItemViews
    {
        QWidget *parent = nullptr;
        std::function<void(PrintedParagraph &)> framesChanged;
    };

    PrintedParagraph(Paragraph &paragraph, const ParagraphViewSetup &setup, const ItemViews &itemViews);
    ~PrintedParagraph();
    PrintedParagraph(const PrintedParagraph &) = delete;
    PrintedParagraph &operator=(const PrintedParagraph &) = delete;

    Paragraph &paragraph() const { return paragraph_; }
    const PrintedParagraphTitle &title() const { return title_; }
    // The painted text; null while closed.
    const PrintedParagraphText *printedText() const { return printedText_.get(); }
    const std::vector<std::unique_ptr<PrintedParagraph>> &subParagraphs() const { return subParagraphs_; }

    // The size the window's paragraph view asks for: at least the title line's, and the text's and the
    // sub-paragraphs' one indent in, below the title line.
    QSize sizeHint() const { return sizeHint_; }
    // Places the paragraph and its sub-paragraphs in `rect`, as high as the size hint; the item views move
    // with their texts.
    void setGeometry(const QRect &rect);
    QRect rect() const { return rect_; }
    // The title line, across the top of the paragraph.
    QRect titleLineRect() const;
    // The part of the title line that shows the title, right of the arrow's box.
    QRect titleRect() const { return PrintedParagraphTitle::titleRect(titleLineRect()); }
    // Where the painted text's top left stands.
    QPoint printedTextOrigin() const;
    // The lines of the text and side note that hold `y`, united; null where none (and while closed).
    QRectF textLineAt(double y) const;

    // Paints the title lines that `region` touches and the texts' parts inside its bounding rectangle, of
    // this paragraph and the ones below it, as widgets of their own would be painted.
    void paint(QPainter &painter, const QRegion &region, const QPalette &palette) const;
    // Places the text's items again; true when the text's size changed (measureAgain() then gives the
    // paragraphs that hold it their new sizes).
    bool placeItems();
    // Measures the sub-paragraphs, then this paragraph, anew.
    void measureAgain();

private:
    int titleHeight() const { return title_.sizeHint().height(); }
    void measure();

    Paragraph &paragraph_;
    PrintedParagraphTitle title_;
    int indent_;
    std::unique_ptr<PrintedParagraphText> printedText_;
    std::vector<std::unique_ptr<PrintedParagraph>> subParagraphs_;
    QSize sizeHint_;
    QRect rect_;
};

} // namespace qw
