#pragma once

#include "text/ParagraphTextController.h"

namespace qw {

class Note;

// The text controller of a paragraph's side note: the paragraph controller's behaviour with the note as
// holder. Edits are written back at most once every 3 seconds; the text is measured for the note column's
// share of the paragraph's width.
class NoteTextController : public ParagraphTextController
{
    Q_OBJECT

public:
    explicit NoteTextController(Note *note, Options options = {}, QObject *parent = nullptr);

    Note *note() const;
    bool isNote() const override { return true; }

protected:
    std::optional<double> textColumnWidth() const override;
};

} // namespace qw
