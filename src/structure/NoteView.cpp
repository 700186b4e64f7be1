/*
 * Joins a note's controller, editor and view state in the constructor, sizes the text and
 * refreshes once. Later refreshes only send the setup's design tick, and viewWillDisappear()
 * passes the call on to the controller.
 */
#include "structure/NoteView.h"

#include "model/Note.h"
#include "structure/ParagraphViewSetup.h"
#include "text/NoteTextController.h"
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphTextMetrics.h"
#include "window/ParagraphViewState.h"

#include <QVBoxLayout>

namespace qw {

NoteView::NoteView(Note *note, ParagraphViewState *noteViewState, std::shared_ptr<const ParagraphViewSetup> setup,
                   QWidget *parent)
    : QWidget(parent), note_(note), setup_(std::move(setup))
{
    // A note without a paragraph gets default text options.
    const Paragraph *owner = note->paragraph();
    TextControllerOptions options = owner ? setup_->textOptions(*owner) : TextControllerOptions{};
    // The controller lives with its editor, which is deleted before the view states it reports to.
    auto *controller = new NoteTextController(note, std::move(options));
    edit_ = new ParagraphTextEdit(controller, this);
    setup_->showOnPageBackground(*edit_);
    controller->setParent(edit_);
    controller->setViewState(noteViewState);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_);
    controller->metrics().updateTextViewSize();
    refresh();
}

// Nothing to delete by hand: edit_ is a Qt child of this widget, and the controller is a child of
// edit_.
NoteView::~NoteView() = default;

NoteTextController *NoteView::controller() const
{
    // The cast is unchecked and relies on the constructor giving the editor a NoteTextController.
    return static_cast<NoteTextController *>(edit_->controller());
}

void NoteView::refresh()
{
    setup_->sendDesignTick();
}

void NoteView::viewWillDisappear()
{
    if (NoteTextController *shown = controller())
        shown->viewWillDisappear();
}

} // namespace qw

#include "moc_NoteView.cpp"
