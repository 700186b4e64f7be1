#pragma once

#include "app/FocusedValues.h"
#include "structure/OutlineLineHelpers.h"
#include "toc/views/TOCViewState.h"

#include <QMenu>
#include <QPointer>

namespace qw {

class OutlineLine;

// What every line of one table of contents shares: the outline context (window or print run, document,
// whether every level is forced open) and the page's view state, which holds the open flags and the
// selections of all levels. The state is held weakly: a line that outlives its page reads everything
// closed and changes nothing.
struct TOCLineEnv
{
    SharedOutlineContext outline;
    QPointer<TOCViewState> state;

    const OutlineContext &context() const { return *outline; }
    // The open flag a line gives a child: forced open while printing every level, else the stored one.
    Binding<bool> childOpen(Binding<bool> stored) const { return printOpenBinding(*outline, std::move(stored)); }
    double paragraphIndent() const;
};

// The fonts of a table-of-contents line made from its level's title font at the window's scale: the
// title one weight step lighter, the page number in the upright weight.
struct TOCLineFonts
{
    Font title;
    Font number;
    static TOCLineFonts forLevel(const Font &levelFont, double scaleFactor);
};

// What a title field of the table of contents publishes while it has the focus.
template<typename T>
FocusedValues focusedValuesOf(T *object);
template<>
inline FocusedValues focusedValuesOf(Section *section)
{
    FocusedValues values;
    values.focusedSection = section;
    return values;
}
template<>
inline FocusedValues focusedValuesOf(Chapter *chapter)
{
    FocusedValues values;
    values.focusedChapter = chapter;
    return values;
}
template<>
inline FocusedValues focusedValuesOf(Page *page)
{
    FocusedValues values;
    values.focusedPage = page;
    return values;
}
template<>
inline FocusedValues focusedValuesOf(Paragraph *paragraph)
{
    FocusedValues values;
    values.focusedParagraph = paragraph;
    return values;
}

// Shows `menu` for a context-menu request on the line's title row; the menu is made when asked, so its
// items show the model as it is then.
void attachTOCContextMenu(OutlineLine *line, std::function<QMenu *(QWidget *parent)> makeMenu);

} // namespace qw
