#pragma once

#include "model/Chapter.h"
#include "toc/views/TOCOutlineLine.h"

namespace qw {

// The line of a chapter in the table of contents: arrow, "Chapter N - ", title, leader and page number;
// open, it lists the chapter's pages. Ctrl-click on the arrow adds the chapter to the selection of
// chapters or takes it out; a plain click empties a non-empty selection, else opens or closes the chapter,
// with Alt (or Shift) its pages as well. A hidden chapter shows only its pages.
class TOCViewChapterHeaderLine : public TOCOutlineLine
{
    Q_OBJECT

public:
    TOCViewChapterHeaderLine(Chapter *chapter, TOCLineEnv env, Binding<bool> open, QWidget *parent = nullptr);

    Chapter *chapter() const { return chapter_; }
    static QString helpText();
    // "Hide", and "Show Higher Level", enabled while the chapter's section is hidden.
    QMenu *makeContextMenu(QWidget *parent) override;

protected:
    void refreshLine() override;
    OutlineTapActions tapRule() override;

private:
    Chapter *chapter_;
};

// The open flag of a line whose object may be hidden: a hidden object always shows its children.
Binding<bool> openUnlessHidden(std::function<bool()> hidden, Binding<bool> stored);

} // namespace qw
