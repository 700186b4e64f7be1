#include "structure/ParagraphTextRow.h"

#include "model/Note.h"
#include "model/Paragraph.h"
#include "structure/NoteView.h"
#include "structure/ParagraphNoteSeparator.h"
#include "structure/ParagraphViewSetup.h"
#include "text/ExclusionTextLayout.h"
#include "text/NoteTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphTextMetrics.h"
#include "window/ParagraphViewState.h"

namespace qw {

ParagraphTextRow::ParagraphTextRow(Paragraph *paragraph, ParagraphViewState *viewState, ParagraphViewState *noteViewState,
                                   std::shared_ptr<const ParagraphViewSetup> setup, QWidget *parent)
    : QWidget(parent), paragraph_(paragraph), viewState_(viewState), noteViewState_(noteViewState), setup_(std::move(setup))
{
    // The controller lives with its editor, so it goes before the view states it reports to.
    auto *controller = new ParagraphTextController(paragraph, setup_->textOptions(*paragraph));
    // A new editor takes the text at its own default width, far narrower than the row; the text is laid
    // out once the row has measured it at its real width.
    ExclusionTextLayout *layout = controller->document()->exclusionLayout();
    layout->setSuspended(true);
    edit_ = new ParagraphTextEdit(controller, this);
    layout->setSuspended(false);
    setup_->showOnPageBackground(*edit_);
    controller->setParent(edit_);
    controller->setViewState(viewState);
    controller->metrics().updateTextViewSize();
    refresh();
}

ParagraphTextRow::~ParagraphTextRow() = default;

int ParagraphTextRow::laidOutHeight(const ParagraphTextEdit *edit, int width)
{
    // Only a text already laid out at that width knows its height without laying out again (a hidden
    // editor takes its new width only when it is next shown or rendered).
    return edit->document()->textWidth() == width ? qCeil(edit->document()->size().height()) : 0;
}

ParagraphTextController *ParagraphTextRow::controller() const
{
    return edit_->controller();
}

double ParagraphTextRow::availableWidth() const
{
    return paragraph_->isDeleted() || !setup_->textWidth ? 0.0 : setup_->textWidth(*paragraph_);
}

double ParagraphTextRow::laidOutNoteShare() const
{
    const double share = noteViewState_ ? noteViewState_->relativeNoteWidth() : ParagraphViewState::defaultRelativeNoteWidth;
    return ParagraphNoteRowLayout::laidOutShare(share, setup_->printAllExpanded);
}

void ParagraphTextRow::refresh()
{
    Note *note = paragraph_->isDeleted() ? nullptr : paragraph_->note();
    if (note && note->isDeleted())
        note = nullptr;
    const bool hadNote = noteView_ != nullptr;
    if (noteView_ && noteView_->note() != note)
        showNote(false);
    if (noteViewState_ && noteViewState_->note() != note)
        noteViewState_->setNote(note);
    if (note && !noteView_)
        showNote(true);
    // The text was measured for the width it had beside the note, or without one: measured again, it
    // announces its new size, and the row is laid out once more.
    if ((noteView_ != nullptr) != hadNote) {
        if (ParagraphTextController *own = controller())
            own->metrics().updateTextViewSize();
    }

    const QSizeF textSize = viewState_ ? viewState_->textViewSize() : QSizeF();
    if (!noteView_) {
        const int width = qMax(0, qRound(textSize.width()));
        const QSize size(width, qMax(1, std::max(qRound(textSize.height()), laidOutHeight(edit_, width))));
        edit_->setGeometry(QRect(QPoint(), size));
        setFixedSize(size);
        return;
    }
    noteView_->refresh();
    const double width = availableWidth();
    const QSizeF noteSize = noteViewState_ ? noteViewState_->textViewSize() : QSizeF();
    const ParagraphNoteRowLayout::Columns columns =
        ParagraphNoteRowLayout::columns(width, laidOutNoteShare(), textSize, noteSize);
    const int textWidth = qRound(columns.textWidth);
    const int noteWidth = qRound(columns.noteWidth);
    const int height = qMax(1, std::max({qRound(columns.height), laidOutHeight(edit_, textWidth),
                                         laidOutHeight(noteView_->textEdit(), noteWidth)}));
    edit_->setGeometry(0, 0, textWidth, height);
    separator_->setGeometry(textWidth, 0, int(ParagraphNoteRowLayout::separatorWidth), height);
    noteView_->setGeometry(textWidth + int(ParagraphNoteRowLayout::separatorWidth), 0, noteWidth, height);
    noteView_->setVisible(columns.noteWidth > 0);
    setFixedSize(qMax(0, qRound(width)), height);
}

void ParagraphTextRow::showNote(bool shown)
{
    if (!shown) {
        noteView_->viewWillDisappear();
        delete noteView_;
        delete separator_;
        noteView_ = nullptr;
        separator_ = nullptr;
        return;
    }
    separator_ = new ParagraphNoteSeparator(setup_->env, this);
    connect(separator_, &ParagraphNoteSeparator::dragChanged, this, &ParagraphTextRow::separatorDragChanged);
    connect(separator_, &ParagraphNoteSeparator::dragEnded, this, &ParagraphTextRow::separatorDragEnded);
    noteView_ = new NoteView(paragraph_->note(), noteViewState_, setup_, this);
    separator_->show();
    noteView_->show();
}

void ParagraphTextRow::separatorDragChanged(double translation)
{
    if (!viewState_ || !noteViewState_)
        return;
    const double share = drag_.changed(translation, availableWidth(), noteViewState_->relativeNoteWidth());
    // Through the paragraph's state, which hands the share on to the note's: both texts measure with it.
    viewState_->setRelativeNoteWidth(share);
    if (noteViewState_->relativeNoteWidth() != share)
        noteViewState_->setRelativeNoteWidth(share);
    refresh();
}

void ParagraphTextRow::separatorDragEnded()
{
    drag_.ended();
    if (!viewState_ || !noteViewState_)
        return;
    noteViewState_->storeParagraphViewState();
    noteViewState_->requests().setRequiresContentSizeRefresh(true);
    viewState_->requests().setRequiresContentSizeRefresh(true);
    // Both texts are measured again for their new widths.
    if (noteView_ && noteView_->controller())
        noteView_->controller()->metrics().updateTextViewSize();
    if (ParagraphTextController *own = controller())
        own->metrics().updateTextViewSize();
}

void ParagraphTextRow::viewWillDisappear()
{
    if (ParagraphTextController *own = controller())
        own->viewWillDisappear();
    if (noteView_)
        noteView_->viewWillDisappear();
}

} // namespace qw

#include "moc_ParagraphTextRow.cpp"
