#pragma once

#include "toc/views/TOCLineEnv.h"

namespace qw {

class Chapter;
class Page;
class Paragraph;
class Section;

// The height a line of the table of contents will have once made, for the lines not made yet: its title
// row as the lines of its level last measured it, and, while it is open, the lines below it, by the
// open flags of the page's view state. Lines of a level none of which was measured yet count a usual
// row's height.
class TOCLineHeights
{
public:
    explicit TOCLineHeights(const TOCLineEnv &env) : env_(env) {}

    // Gives each kind of line its title row's height from the page's fonts before any line is made: the
    // first line of a kind then measures what the estimates already counted, and they stand.
    void presetRowHeights() const;

    int of(const Section *section) const;
    int of(const Chapter *chapter) const;
    int of(const Page *page) const;
    int of(const Paragraph *paragraph) const;

private:
    int rowHeight(const QMetaObject &kind) const;
    bool childOpen(bool stored) const;

    const TOCLineEnv &env_;
};

} // namespace qw
