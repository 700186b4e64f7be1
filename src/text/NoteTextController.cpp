#include "text/NoteTextController.h"

#include "model/Note.h"
#include "model/Paragraph.h"
#include "window/ParagraphTextViewState.h"

namespace qw {

NoteTextController::NoteTextController(Note *note, Options options, QObject *parent)
    : ParagraphTextController(note, note, noteWriteBackInterval, std::move(options), parent)
{
}

Note *NoteTextController::note() const
{
    return dynamic_cast<Note *>(holderObject());
}

std::optional<double> NoteTextController::textColumnWidth() const
{
    const Note *shown = note();
    const Paragraph *owner = shown ? shown->paragraph() : nullptr;
    if (!owner)
        return std::nullopt;
    const double share = viewState() ? viewState()->relativeNoteWidth() : defaultNoteShare;
    return availableWidth(owner) * share;
}

Paragraph *NoteTextController::sideColumnParagraph() const
{
    const Note *shown = note();
    return shown ? shown->paragraph() : nullptr;
}

} // namespace qw

#include "moc_NoteTextController.cpp"
