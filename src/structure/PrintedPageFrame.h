#pragma once

#include "print/PrintedView.h"
#include "print/PrintedViewFactory.h"
#include "structure/ParagraphViewSetup.h"

#include <memory>

class QVBoxLayout;

namespace qw {

class Page;
class Paragraph;
class PrintedPageHeader;
class PrintedParagraphsView;
class PrintedPageTitle;

// What the printed page and the printed paragraph page share: a page `pageWidth` wide with the page
// border around a column of the header line, the title of the page (no label), a 20-point gap, the
// page's own content (body()) and the bottom border. Its height is that of its content; when the texts in
// it measure themselves after the first layout, it reports the new height.
class PrintedPageFrame : public PrintedView
{
    Q_OBJECT

public:
    PrintedPageFrame(const PrintedViewContext &context, bool forParagraphPage, QWidget *parent = nullptr);

    int layoutForWidth(int width) override;
    // The lines of the paragraphs' texts and side notes and the rows of their tables that hold `y`, united,
    // or else the page's title there.
    QRectF lineRectAt(double y) const override;
    // The frames of the items hosted in the paragraphs' texts.
    QList<QRectF> itemFrames() const override;
    // Not while the paragraphs' texts still have to be laid out around frames their items proposed.
    bool isReadyToPrint() const override;

    PrintedPageHeader *headerLine() const { return header_; }
    PrintedPageTitle *title() const { return title_; }
    // The page's printed paragraphs; null on a page without them.
    PrintedParagraphsView *paragraphsView() const { return paragraphsView_; }
    const std::shared_ptr<ParagraphViewSetup> &paragraphSetup() const { return setup_; }

protected:
    // Builds the header and title for `page` (null: only "TOC" and the placeholder) above body().
    void setUpPage(Page *page);
    QVBoxLayout *body() const { return body_; }
    // The printed `paragraphs`, for the page to place in body().
    PrintedParagraphsView *makeParagraphsView(const QList<Paragraph *> &paragraphs);
    QFont titleFont() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int measuredHeight();
    // The item views of the paragraphs' texts that are shown.
    QList<const QWidget *> shownItemViews() const;
    // The rows of the items' printed parts (a table's grid) that hold `y`, united; null where none does.
    QRectF itemRowAt(double y) const;

    ViewEnv env_;
    std::shared_ptr<ParagraphViewSetup> setup_;
    bool forParagraphPage_;
    // The width the page is expected to be laid out at.
    int pageWidth_;
    QWidget *column_;
    QVBoxLayout *columnLayout_;
    QVBoxLayout *body_;
    PrintedPageHeader *header_ = nullptr;
    PrintedPageTitle *title_ = nullptr;
    PrintedParagraphsView *paragraphsView_ = nullptr;
    int reportedHeight_ = 0;
    bool measuring_ = false;
};

} // namespace qw
