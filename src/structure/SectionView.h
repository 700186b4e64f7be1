#pragma once

#include "structure/OutlinePage.h"
#include "window/SectionViewState.h"

namespace qw {

class SectionViewChapterHeaderLine;

// The page of a section: its header bar, "Section N - " with the editable title, then the outline of its
// chapters, each opening to its pages, which open to their paragraph titles. The open flags and
// selections live in the view's own SectionViewState, set up from the window's record on the first
// refresh and written back when the view disappears. With a printing context it is the content of the
// printed section.
class SectionView : public OutlinePage
{
    Q_OBJECT

public:
    SectionView(Section *section, OutlineContext context, QWidget *parent = nullptr);
    ~SectionView() override;

    Section *section() const { return section_; }
    SectionViewState &viewState() { return state_; }
    SectionViewChapterHeaderLine *chapterLine(const Chapter *chapter) const;

    void willDisappear() override;

protected:
    void refresh() override;
    QString titleNumberText() const override;
    void publishSelections() override;

private:
    // The printed outline: the lines the window's section page shows, as rows.
    void refreshPrintedRows();

    Section *section_;
    SectionViewState state_;
};

} // namespace qw
