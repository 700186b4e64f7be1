#pragma once

#include "structure/OutlineLine.h"
#include "window/SectionViewState.h"

#include <QMenu>

namespace qw {

class SectionViewPageHeaderLine;

// A chapter's line in a section's outline: arrow, "Chapter N - ", editable title, dotted leader and the
// page number, which shows the chapter; while open, the lines of its pages. Ctrl-click selects, Alt- (or
// Shift-) click opens or closes all its pages with it; its context menu hides the chapter; chapters are
// dragged by the line and dropped above or below it. A hidden chapter shows only its page lines, always,
// with no header, frame, drag or drop of its own.
class SectionViewChapterHeaderLine : public OutlineLine
{
    Q_OBJECT

public:
    static const QString arrowHelp;

    SectionViewChapterHeaderLine(SharedOutlineContext context, SectionViewState *state, Chapter *chapter,
                                 Binding<bool> open, QWidget *parent = nullptr);

    Chapter *chapter() const { return chapter_; }
    SectionViewPageHeaderLine *pageLine(const Page *page) const;
    std::unique_ptr<QMenu> makeContextMenu();

protected:
    void refreshLine() override;
    OutlineTapActions tapRule() override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<SectionViewState> state_;
    Chapter *chapter_;
};

} // namespace qw
