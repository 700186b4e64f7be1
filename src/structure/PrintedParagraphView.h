#pragma once

#include "structure/PrintedParagraphTitle.h"

#include <QWidget>

#include <memory>

class QSpacerItem;
class QVBoxLayout;

namespace qw {

class Paragraph;
class PrintedParagraphText;
struct ParagraphViewSetup;

// The printed form of a paragraph and, recursively, of its open sub-paragraphs: the title line, then,
// while the paragraph is open, one indent further in, its text (beside its side note) and its
// sub-paragraphs, laid out as the window lays out a paragraph. This view paints the title and the text
// itself, in the rooms its column keeps for them (a widget each would cost its building, polishing and
// teardown for every printed paragraph); no editor, controller, focus, drag or drop machinery is built and
// no view state is written.
//
// The item views of a text or side note that holds items are this view's children, placed over the text
// as the window's editor places them.
class PrintedParagraphView : public QWidget
{
    Q_OBJECT

public:
    PrintedParagraphView(Paragraph *paragraph, std::shared_ptr<const ParagraphViewSetup> setup,
                         QWidget *parent = nullptr);
    ~PrintedParagraphView() override;

    Paragraph *paragraph() const { return paragraph_; }
    const PrintedParagraphTitle &title() const { return title_; }
    // The title line, across the top of the view.
    QRect titleLineRect() const;
    // The part of the title line that shows the title, right of the arrow's box.
    QRect titleRect() const { return PrintedParagraphTitle::titleRect(titleLineRect()); }
    // The painted text; null while closed.
    const PrintedParagraphText *printedText() const { return printedText_.get(); }
    // Where the painted text stands in the view (its room in the column).
    QPoint printedTextOrigin() const;
    QList<PrintedParagraphView *> subParagraphViews() const;

    // The column's sizes, and at least the sizes the title line asks for.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildContent(QVBoxLayout *column, const QList<Paragraph *> &children);
    int contentIndent() const;
    // The sizes of the title line and the painted text, for a view without a layout.
    QSize columnSize() const;
    void addTextRow(QVBoxLayout *stack);
    std::unique_ptr<PrintedParagraphText> makePrintedText();
    void placeItemsLater();

    Paragraph *paragraph_;
    std::shared_ptr<const ParagraphViewSetup> setup_;
    PrintedParagraphTitle title_;
    std::unique_ptr<PrintedParagraphText> printedText_;
    // The room the painted text keeps in the column, when the view has one (a paragraph with
    // sub-paragraphs); otherwise the view places the text itself.
    QSpacerItem *printedTextRoom_ = nullptr;
    bool itemPlacementPending_ = false;
    QList<PrintedParagraphView *> subParagraphs_;
};

} // namespace qw
