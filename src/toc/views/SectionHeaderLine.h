#pragma once

#include "model/Section.h"
#include "toc/views/TOCOutlineLine.h"

namespace qw {

// The line of a section in the table of contents: arrow, "Section N - ", title, leader and page number;
// open, it lists the section's chapters. A click on the arrow opens or closes the section, with Alt (or
// Shift) all its chapters and their pages as well. Sections have no selection. A hidden section shows
// only its chapters.
class SectionHeaderLine : public TOCOutlineLine
{
    Q_OBJECT

public:
    SectionHeaderLine(Section *section, TOCLineEnv env, Binding<bool> open, QWidget *parent = nullptr);

    Section *section() const { return section_; }
    static QString helpText();
    // "Hide".
    QMenu *makeContextMenu(QWidget *parent) override;

protected:
    void refreshLine() override;
    OutlineTapActions tapRule() override;

private:
    void setChaptersAndPagesOpen(bool open);

    Section *section_;
};

} // namespace qw
