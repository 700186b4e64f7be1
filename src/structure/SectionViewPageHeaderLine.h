#pragma once

#include "structure/OutlineLine.h"
#include "window/SectionViewState.h"

#include <QMenu>

namespace qw {

// A page's line in a section's outline: arrow, editable title, dotted leader and the page number, which
// shows the page; while open, the titles of the page's top-level paragraphs. Ctrl-click selects; Alt
// adds nothing (the paragraphs below have no open state of their own). Its context menu offers "Show
// Higher Level" while its chapter is hidden; pages are dragged by the line and dropped above or below it.
class SectionViewPageHeaderLine : public OutlineLine
{
    Q_OBJECT

public:
    static const QString arrowHelp;

    SectionViewPageHeaderLine(SharedOutlineContext context, SectionViewState *state, Page *page, Binding<bool> open,
                              QWidget *parent = nullptr);

    Page *page() const { return page_; }
    // The line's context menu, as a right-click shows it.
    std::unique_ptr<QMenu> makeContextMenu();

protected:
    void refreshLine() override;
    OutlineTapActions tapRule() override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<SectionViewState> state_;
    Page *page_;
};

} // namespace qw
