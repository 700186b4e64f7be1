#pragma once

#include "structure/ParagraphNoteRowLayout.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace qw {

class NoteView;
class Paragraph;
class ParagraphNoteSeparator;
class ParagraphTextEdit;
class ParagraphTextController;
class ParagraphViewState;
struct ParagraphViewSetup;

// The text part of an open paragraph: its text editor alone, at the size the text needs, or, while the
// paragraph has a side note, the text, the separator and the note side by side, filling the paragraph's
// text width W and as tall as the taller text. Dragging the separator moves width between text and note;
// the note's share is stored when the drag ends.
class ParagraphTextRow : public QWidget
{
    Q_OBJECT

public:
    ParagraphTextRow(Paragraph *paragraph, ParagraphViewState *viewState, ParagraphViewState *noteViewState,
                     std::shared_ptr<const ParagraphViewSetup> setup, QWidget *parent = nullptr);
    ~ParagraphTextRow() override;

    ParagraphTextEdit *textEdit() const { return edit_; }
    ParagraphTextController *controller() const;
    // Null while the paragraph has no side note.
    NoteView *noteView() const { return noteView_; }
    ParagraphNoteSeparator *separator() const { return separator_; }

    // The width W the text (and note) share.
    double availableWidth() const;
    // The share the note is laid out at.
    double laidOutNoteShare() const;
    // Takes over a note added or removed since, and places the columns.
    void refresh();

    void separatorDragChanged(double translation);
    void separatorDragEnded();
    // Pending edits of the text and note are written; the controllers stop listening.
    void viewWillDisappear();

private:
    // The height the editor's text takes at its width; a published size can lag behind an edit or the end
    // of editing, and the row never cuts the text off.
    static int laidOutHeight(const ParagraphTextEdit *edit, int width);
    void showNote(bool shown);

    Paragraph *paragraph_;
    QPointer<ParagraphViewState> viewState_;
    QPointer<ParagraphViewState> noteViewState_;
    std::shared_ptr<const ParagraphViewSetup> setup_;
    ParagraphTextEdit *edit_;
    ParagraphNoteSeparator *separator_ = nullptr;
    NoteView *noteView_ = nullptr;
    ParagraphNoteRowLayout::Drag drag_;
};

} // namespace qw
