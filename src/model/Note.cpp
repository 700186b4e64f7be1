/*
 * Stores a note's values as attributes of the managed object, with the rich text passing through a
 * transformer on its way in and out. Creating a note attaches it to its paragraph and then fills
 * in its starting text, and a deletion is announced through the context's change feed.
 */
#include "model/Note.h"

#include "model/DocumentChanges.h"
#include "model/NewTextDefaults.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/StoredValues.h"
#include "platform/text/ValueTransformer.h"

namespace qw {

std::optional<AttributedString> Note::text() const
{
    return storedvalues::decode<AttributedString>(value(QStringLiteral("text")), ValueTransformerName::attributedString);
}

void Note::setText(const AttributedString &text)
{
    setValue(QStringLiteral("text"), storedvalues::encode(text, ValueTransformerName::attributedString));
}

void Note::setTextLines(bool textLines)
{
    setValue(QStringLiteral("textLines"), textLines);
}

double Note::relativeWidth() const
{
    return value(QStringLiteral("relativeWidth")).toDouble();
}

void Note::setRelativeWidth(double width)
{
    setValue(QStringLiteral("relativeWidth"), width);
}

Paragraph *Note::paragraph() const
{
    return relatedObject<Paragraph>(QStringLiteral("paragraph"));
}

void Note::setParagraph(Paragraph *paragraph)
{
    setRelatedObject(QStringLiteral("paragraph"), paragraph);
}

void Note::prepareForDeletion(bool byUndoOrRedo)
{
    // Deletions replayed by undo or redo are announced like any other.
    Q_UNUSED(byUndoOrRedo);
    // A context without a feed gets no announcement, and none is created for it.
    if (DocumentChanges *changes = DocumentChanges::existing(context()))
        emit changes->noteWillBeDeleted(this);
}

Note *createNoteForParagraph(Paragraph *paragraph)
{
    ObjectContext *context = paragraph ? paragraph->context() : nullptr;
    if (!context)
        return nullptr;
    // Attaching a second note would leave the first one in the store with no paragraph to show it.
    if (Note *existing = paragraph->note())
        return existing;
    auto *note = context->insert<Note>(EntityName::note);
    if (!note)
        return nullptr;
    // The paragraph must be set before the defaults are applied, since they find the document
    // through it; the other way round the note would get the application's font.
    note->setParagraph(paragraph);
    return applyNewNoteDefaults(note);
}

Note *applyNewNoteDefaults(Note *note)
{
    const Paragraph *paragraph = note->paragraph();
    // A paragraph without a root page leads to a null document, and so to the fallback style.
    const Page *page = paragraph ? paragraph->rootParagraph()->page() : nullptr;
    const NewTextDefaults defaults = NewTextDefaults::forDocument(page ? page->owningDocument() : nullptr);
    note->setText(defaults.attributedText(QString::fromLatin1(Note::newText)));
    note->setTextLines(true);
    return note;
}

} // namespace qw
