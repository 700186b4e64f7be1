#pragma once

#include "window/PageHeaderLine.h"

namespace qw {

class NavigationHeaderLineLinks;
class OwningDocument;
class Page;
class Paragraph;

// The header line of a page, and of a paragraph shown as a page (the page that holds it): the navigation
// line with the links to the table of contents, the page's section and chapter, and the page number
// "7 (42)". A paragraph's line draws its link labels at the print scale once more while printing.
class PageViewPageHeaderLine : public PageHeaderLine
{
    Q_OBJECT

public:
    // `document` gives the last page number (the print copy while printing; the window's document by
    // default).
    PageViewPageHeaderLine(ViewEnv env, bool forParagraphPage, QWidget *parent = nullptr);

    void setNumberingDocument(OwningDocument *document) { numberingDocument_ = document; }
    NavigationHeaderLineLinks *links() const { return links_; }

    // Shows the links and page number of `page` (null: only "TOC" and page 0), and again whenever the
    // document's pages are renumbered.
    void refresh(Page *page);

private:
    NavigationHeaderLineLinks *links_;
    Page *page_ = nullptr;
    QPointer<OwningDocument> numberingDocument_;
};

} // namespace qw
