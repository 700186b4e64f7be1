#pragma once

#include "toc/views/DynamicPagesLines.h"
#include "toc/views/TOCLineEnv.h"
#include "window/KeyedChildList.h"

#include <QWidget>

class QVBoxLayout;

namespace qw {

class SectionHeaderLine;

// The body the table-of-contents page and its printed form share: one section line per section of the
// document (hidden ones included, in order, kept by identity across refreshes), then the lines of the
// list pages that have entries.
class TOCSectionColumn : public QWidget
{
    Q_OBJECT

public:
    TOCSectionColumn(TOCLineEnv env, int spacing, QWidget *parent = nullptr);

    void refresh();

    SectionHeaderLine *sectionLine(const DisplayableID &id) const;
    qsizetype sectionLineCount() const { return sectionLines_.size(); }
    DynamicPagesLines *listPageLines() const { return listPageLines_; }

private:
    TOCLineEnv env_;
    QVBoxLayout *column_;
    KeyedChildList<SectionHeaderLine> sectionLines_;
    DynamicPagesLines *listPageLines_;
};

} // namespace qw
