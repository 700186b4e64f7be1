#pragma once

#include "window/CoalescedCall.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace qw {

class Paragraph;
class PrintedParagraph;
struct ParagraphViewSetup;

// The paragraphs of a printed page, one under the other, 6 points apart at the left, each with everything
// below it open: one widget that places the printed paragraphs as the window's layouts place paragraph
// views and paints their title lines and texts. The item views of the texts that hold items are its
// children, over their texts.
class PrintedParagraphsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int paragraphSpacing = 6;

    PrintedParagraphsView(const QList<Paragraph *> &paragraphs, std::shared_ptr<const ParagraphViewSetup> setup,
                          QWidget *parent = nullptr);
    ~PrintedParagraphsView() override;

    const std::vector<std::unique_ptr<PrintedParagraph>> &paragraphs() const { return paragraphs_; }
    // Every printed paragraph, each before the ones below it.
    QList<const PrintedParagraph *> allParagraphs() const;

    // The paragraphs' sizes, with the spacing between them.
    QSize sizeHint() const override;
    // Whether item views proposed frames that their texts have not yet been laid out around: until they
    // are, an item can stand over lines of its text.
    bool hasItemPlacementsPending() const { return !itemPlacementsPending_.isEmpty(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Places the paragraphs at the view's width, each no wider than it asks.
    void layOut();
    void placeItemsLater(PrintedParagraph &paragraph);
    void placeItems();

    std::shared_ptr<const ParagraphViewSetup> setup_;
    std::vector<std::unique_ptr<PrintedParagraph>> paragraphs_;
    // The paragraphs whose item views proposed new frames since their items were last placed.
    QList<PrintedParagraph *> itemPlacementsPending_;
    CoalescedCall placeItemsCall_{this, [this] { placeItems(); }};
};

} // namespace qw
