#pragma once

#include "toc/views/DynamicPagesLines.h"
#include "toc/views/TOCLineEnv.h"
#include "window/LazyLineStack.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace qw {

class SectionHeaderLine;

// The body of the table-of-contents page: one section line per section of the document (hidden ones
// included, in order, kept by identity across refreshes), then the lines of the list pages that have
// entries. In a scroll area only the lines in or near view are made, at every level (see LazyLineStack);
// the list-page lines show once the last section has its line. With a first limit of section lines,
// only that many are made until the column stands in its scroll area; outside one (a printed page)
// every line is made.
class TOCSectionColumn : public QWidget
{
    Q_OBJECT

public:
    TOCSectionColumn(TOCLineEnv env, int spacing, QWidget *parent = nullptr,
                     std::optional<int> linesBeforePlacing = std::nullopt);

    void refresh();
    // Whether some sections have no line now (not come into view yet, or scrolled far away).
    bool hasSectionsWithoutLines() const { return sectionLines_->lineCount() < sectionLines_->keyCount(); }

    SectionHeaderLine *sectionLine(const DisplayableID &id) const;
    qsizetype sectionLineCount() const { return sectionLines_->lineCount(); }
    DynamicPagesLines *listPageLines() const { return listPageLines_; }

private:
    void showListPageLinesAtTheEnd();

    TOCLineEnv env_;
    QVBoxLayout *column_;
    LazyLineStack *sectionLines_;
    DynamicPagesLines *listPageLines_;
};

} // namespace qw
