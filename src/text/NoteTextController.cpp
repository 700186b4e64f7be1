/*
 * Adapts the paragraph text controller to a note, measuring its text for a share of the owning
 * paragraph's width.
 */
#include "text/NoteTextController.h"

#include "model/Note.h"
#include "model/Paragraph.h"
#include "text/SideColumn.h"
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
    // Without a view state the default share applies. An available width of 600 and a share of
    // 0.25 give a column of 150.
    const double share = viewState() ? viewState()->relativeNoteWidth() : SideColumn::defaultShare;
    return availableWidth(owner) * share;
}

} // namespace qw

#include "moc_NoteTextController.cpp"
