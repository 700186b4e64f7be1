#pragma once

namespace qw {

class Paragraph;
class ParagraphTextController;

// The side column beside the text a controller shows: the side note of the text's paragraph, or, for a
// side note's text, of the paragraph the note stands beside. Adding it ("Side Column") and deleting it
// ("Delete Side Column") change the document, each as one undo step of that name; neither acts while
// the text cannot be edited (printing, a read-only document). A light handle over the controller, made
// where the text's context menu or the Paragraph menu asks.
class SideColumn
{
public:
    // The share of the paragraph's width a side column takes when it is first shown.
    static constexpr double defaultShare = 0.33;

    explicit SideColumn(ParagraphTextController &text) : text_(text) {}

    // The paragraph whose side note the text shows or stands beside; null once it is gone.
    Paragraph *paragraph() const;
    // Gives the paragraph of a paragraph's text a side note, when it has none.
    void add() const;
    // True when there is a side note to delete: the text is editable and its paragraph has one.
    bool canDelete() const;
    // Deletes the paragraph's side note after the current event, when there is one to delete; nothing is
    // deleted when the text's controller is gone by then.
    void deleteLater() const;

private:
    ParagraphTextController &text_;
};

} // namespace qw
