#pragma once

#include "structure/OutlineLine.h"
#include "window/ChapterViewState.h"

namespace qw {

// A page's line in a chapter's outline: arrow, editable title, dotted leader and the page number, which
// shows the page; while open, the lines of the page's top-level paragraphs. Ctrl-click selects, Alt- (or
// Shift-) click opens or closes every paragraph of the page with it; pages are dragged by the line and
// dropped above or below it.
class ChapterViewPageHeaderLine : public OutlineLine
{
    Q_OBJECT

public:
    static const QString arrowHelp;

    ChapterViewPageHeaderLine(SharedOutlineContext context, ChapterViewState *state, Page *page, Binding<bool> open,
                              QWidget *parent = nullptr);

    Page *page() const { return page_; }

protected:
    void refreshLine() override;
    OutlineTapActions tapRule() override;

private:
    QPointer<ChapterViewState> state_;
    Page *page_;
};

} // namespace qw
