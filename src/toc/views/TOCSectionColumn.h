#pragma once

#include "toc/views/DynamicPagesLines.h"
#include "toc/views/TOCLineEnv.h"
#include "window/KeyedChildList.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace qw {

class SectionHeaderLine;

// The body of the table-of-contents page: one section line per section of the document (hidden ones
// included, in order, kept by identity across refreshes), then the lines of the list pages that have
// entries. With a limit of section lines only the first sections get lines (the page
// makes more as its reader scrolls towards them) and the list-page lines wait until every section has one.
class TOCSectionColumn : public QWidget
{
    Q_OBJECT

public:
    TOCSectionColumn(TOCLineEnv env, int spacing, QWidget *parent = nullptr,
                     std::optional<int> sectionLineLimit = std::nullopt);

    void refresh();
    bool hasSectionsWithoutLines() const { return sectionsWithoutLines_; }
    void makeMoreSectionLines(int count);

    SectionHeaderLine *sectionLine(const DisplayableID &id) const;
    qsizetype sectionLineCount() const { return sectionLines_.size(); }
    DynamicPagesLines *listPageLines() const { return listPageLines_; }

private:
    TOCLineEnv env_;
    QVBoxLayout *column_;
    KeyedChildList<SectionHeaderLine> sectionLines_;
    DynamicPagesLines *listPageLines_;
    std::optional<int> sectionLineLimit_;
    bool sectionsWithoutLines_ = false;
};

} // namespace qw
