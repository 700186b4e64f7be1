#pragma once

#include <QWidget>

#include <memory>

namespace qw {

class Note;
class NoteTextController;
class ParagraphTextEdit;
class ParagraphViewState;
struct ParagraphViewSetup;

// The side note of a paragraph: the note's text editor over its own text controller and the note's view
// state. The paragraph view sizes and places it; while printing, each update tells the print run that
// a view was just built.
class NoteView : public QWidget
{
    Q_OBJECT

public:
    NoteView(Note *note, ParagraphViewState *noteViewState, std::shared_ptr<const ParagraphViewSetup> setup,
             QWidget *parent = nullptr);
    ~NoteView() override;

    Note *note() const { return note_; }
    ParagraphTextEdit *textEdit() const { return edit_; }
    NoteTextController *controller() const;

    // Called by the paragraph view on each of its updates.
    void refresh();
    // Pending edits are written and the controller stops listening.
    void viewWillDisappear();

private:
    Note *note_;
    std::shared_ptr<const ParagraphViewSetup> setup_;
    ParagraphTextEdit *edit_;
};

} // namespace qw
