#pragma once

#include "app/FocusedValues.h"

namespace qw {

class Chapter;
class FocusTracker;
class OwningDocument;
class Page;
class Paragraph;
class ParagraphViewState;
class QuirewrightDocument;
class Section;

// What the outline commands act on, read afresh from the focus tracker each time it is asked for: the
// focused values of the frontmost document window, the paragraph state of the text view that has the
// keyboard focus, and the links along which a focused object leads to another level of the outline.
//
// Objects of a read-only document are never targets: the commands that would change them are disabled
// and do nothing.
class CommandTargets
{
public:
    explicit CommandTargets(const FocusTracker &tracker);

    // The frontmost document, when it has its window and may be changed.
    QuirewrightDocument *editableDocument() const;
    // The focused values; all absent when the frontmost document may not be changed.
    FocusedValues values() const;
    // The state of the paragraph or side-note text that has the keyboard focus; none when the focus is
    // elsewhere or the document may not be changed.
    ParagraphViewState *firstResponderState() const;
    // The focused paragraph, else the paragraph of the focused paragraph text view (a side note's text
    // gives none).
    Paragraph *targetParagraph() const;

    // The levels one object leads to: upwards through page, chapter and section (a sub-paragraph has no
    // page of its own), downwards to the last child.
    static Chapter *chapterOf(const Page *page);
    static Chapter *chapterOf(const Paragraph *paragraph);
    static Section *sectionOf(const Chapter *chapter);

private:
    const FocusTracker &tracker_;
};

} // namespace qw
