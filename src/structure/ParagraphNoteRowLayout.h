#pragma once

#include <QSizeF>

namespace qw {

// The arithmetic of a paragraph shown beside its side note: the text column, a 10-point separator and the
// note column share the paragraph's available text width W; the note takes the share r of W (less the
// separator), the text the rest, and both are as tall as the taller of the two texts. Dragging the
// separator moves width between the two, one drag step at a time.
class ParagraphNoteRowLayout
{
public:
    static constexpr double separatorWidth = 10.0;
    // W when the paragraph belongs to no document window.
    static constexpr double fallbackTextWidth = 200.0;
    // The share a hidden note (share 0) is printed at when everything prints open.
    static constexpr double printedHiddenNoteShare = 0.33;

    struct Columns
    {
        double textWidth = 0;
        double noteWidth = 0;
        double height = 0;
    };

    // The columns for the width W, the note's share r and the sizes the two texts need.
    static Columns columns(double availableWidth, double noteShare, QSizeF textSize, QSizeF noteSize);
    // The share laid out: r itself, except that a share of 0 prints at 0.33 when everything prints open.
    static double laidOutShare(double noteShare, bool printingAllExpanded);
    // The note's share after the separator moved `delta` points to the right: the note loses delta
    // points, never below 0 and never beyond W. A width W of 0 or less leaves the share as it was (there
    // is no width to divide by).
    static double shareAfterDrag(double availableWidth, double noteShare, double delta);

    // The drag in progress: each step applies only the part of the translation not applied before.
    class Drag
    {
    public:
        // The new share for a drag that has now moved `translation` points in all.
        double changed(double translation, double availableWidth, double noteShare);
        void ended() { appliedTranslation_ = 0; }

    private:
        double appliedTranslation_ = 0;
    };
};

} // namespace qw
