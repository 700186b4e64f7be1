#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"
#include "model/ParagraphProtocol.h"

namespace qw {

class Paragraph;

// The side column of one paragraph: a second rich text beside the paragraph's own, with items of its own.
// A note is shown only inside its paragraph, so it is not a Displayable.
class Note : public ModelObject, public ParagraphProtocol
{
public:
    Note() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::note; }
    static QString identifierKey() { return QStringLiteral("uuid"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }

    static constexpr auto newText = "Note content";

    QUuid uuid() const { return identifier(); }
    std::optional<AttributedString> text() const override;
    void setText(const AttributedString &text) override;
    bool textLines() const { return flag(QStringLiteral("textLines")); }
    void setTextLines(bool textLines);
    // The side column's share of the paragraph view's width; 0.0 hides the column.
    double relativeWidth() const;
    void setRelativeWidth(double width);
    Paragraph *paragraph() const;
    void setParagraph(Paragraph *paragraph);

protected:
    // Posts "noteWillBeDeleted" with the note as object.
    void prepareForDeletion(bool byUndoOrRedo) override;
};

// A new note for the paragraph with the new-note defaults; a paragraph that already has a note keeps it
// and gets it back. Null when the paragraph is in no object context. Opens no undo group.
Note *createNoteForParagraph(Paragraph *paragraph);
// Text "Note content" in the paragraph font and style of the document that holds the note's paragraph
// (found only through its root paragraph's page), and ruled lines on whatever the document says.
Note *applyNewNoteDefaults(Note *note);

} // namespace qw
