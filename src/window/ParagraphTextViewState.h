#pragma once

#include <QSizeF>

namespace qw {

// What the text of a paragraph or side note reads and writes of its view state (the window keeps one per
// paragraph and one per side note). The text controller reaches it through its delegate; every operation
// falls back quietly when there is none.
class ParagraphTextViewState
{
public:
    virtual ~ParagraphTextViewState() = default;

    // The size the paragraph view gives the text; the controller publishes the size the text needs.
    virtual QSizeF textViewSize() const = 0;
    virtual void setTextViewSize(const QSizeF &size) = 0;

    // The side column's share of the paragraph's text width; 0 while it is hidden.
    virtual double relativeNoteWidth() const = 0;
    virtual void setRelativeNoteWidth(double share) = 0;
    // The side note's own view state (only a paragraph's state has one).
    virtual ParagraphTextViewState *noteViewState() const = 0;

    // Ruled text lines.
    virtual bool textLines() const = 0;
    virtual void toggleTextLines() = 0;

    // Requests to the paragraph view's next update pass.
    virtual void requestSubviewsUpdate() = 0;
    virtual void requestRightAlignedViewReposition() = 0;

    // The text got or lost the keyboard focus (the window tracks the focused paragraph).
    virtual void textDidGainFocus() = 0;
    virtual void textDidLoseFocus() = 0;
};

} // namespace qw
