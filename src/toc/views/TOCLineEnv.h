#pragma once

#include "structure/OutlineLineHelpers.h"
#include "toc/views/TOCViewState.h"

#include <QPointer>

namespace qw {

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

} // namespace qw
