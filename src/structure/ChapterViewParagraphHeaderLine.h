#pragma once

#include "structure/OutlineLine.h"
#include "window/ChapterViewState.h"

namespace qw {

// A paragraph's line in a chapter's outline: its arrow and editable title, and while open the lines of
// its sub-paragraphs, one indent further in. Ctrl-click selects, Alt- (or Shift-) click opens or closes
// the whole subtree; paragraphs are dragged by the line and dropped above or below it.
class ChapterViewParagraphHeaderLine : public OutlineLine
{
    Q_OBJECT

public:
    static const QString arrowHelp;

    ChapterViewParagraphHeaderLine(SharedOutlineContext context, ChapterViewState *state, Paragraph *paragraph,
                                   Binding<bool> open, QWidget *parent = nullptr);

    Paragraph *paragraph() const { return paragraph_; }

protected:
    void refreshLine() override;
    OutlineTapActions tapRule() override;

private:
    QPointer<ChapterViewState> state_;
    Paragraph *paragraph_;
};

} // namespace qw
