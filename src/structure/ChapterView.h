#pragma once

#include "structure/OutlinePage.h"
#include "structure/OutlinePrintRows.h"
#include "window/ChapterViewState.h"

namespace qw {

class ChapterViewPageHeaderLine;

// The page of a chapter: its header bar, "Chapter N - " with the editable title (placeholder "Chapter"),
// then the outline of its pages, each opening to its paragraphs. The open flags and selections live in
// the view's own ChapterViewState, set up from the window's record on the first refresh and written back
// when the view disappears. With a printing context it is the content of the printed chapter.
class ChapterView : public OutlinePage
{
    Q_OBJECT

public:
    ChapterView(Chapter *chapter, OutlineContext context, QWidget *parent = nullptr);
    ~ChapterView() override;

    Chapter *chapter() const { return chapter_; }
    ChapterViewState &viewState() { return state_; }
    ChapterViewPageHeaderLine *pageLine(const Page *page) const;

    void willDisappear() override;

protected:
    void refresh() override;
    QString titleNumberText() const override;
    void publishSelections() override;

private:
    // The printed outline: the lines the window's chapter page shows, as rows.
    void refreshPrintedRows();
    void addPrintedParagraphRows(OutlinePrintRows &rows, Paragraph *paragraph, int left, int indent,
                                 const QFont &font);

    Chapter *chapter_;
    ChapterViewState state_;
};

} // namespace qw
