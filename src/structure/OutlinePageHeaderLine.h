#pragma once

#include "structure/OutlineLineHelpers.h"
#include "structure/OutlineLink.h"
#include "window/PageHeaderLine.h"

#include <QLabel>

namespace qw {

class Chapter;
class Displayable;
class Section;

// The header bar of a section or chapter page: the window's page header line with a "TOC" link and, on a
// chapter's page whose section is shown, ": Section N" linking to the section; on the right the page's
// number and the document's last page number, "5 (31)". Its font is the 12-point semibold system font,
// times the print scale while printing.
class OutlinePageHeaderLine : public QWidget
{
    Q_OBJECT

public:
    // The bar of a section's page.
    OutlinePageHeaderLine(SharedOutlineContext context, Section *section, QWidget *parent = nullptr);
    // The bar of a chapter's page.
    OutlinePageHeaderLine(SharedOutlineContext context, Chapter *chapter, QWidget *parent = nullptr);

    PageHeaderLine *headerLine() const { return header_; }
    OutlineLink *tocLink() const { return toc_; }
    // Shown only on a chapter's page whose section exists and is not hidden.
    OutlineLink *sectionLink() const { return sectionLink_; }
    QString pageNumberText() const { return header_->pageNumberText(); }

    void refresh();

private:
    OutlinePageHeaderLine(SharedOutlineContext context, Displayable *object, QWidget *parent);

    SharedOutlineContext context_;
    Displayable *object_;
    Chapter *chapter_ = nullptr;
    PageHeaderLine *header_;
    OutlineLink *toc_;
    QLabel *colon_ = nullptr;
    OutlineLink *sectionLink_ = nullptr;
};

} // namespace qw
