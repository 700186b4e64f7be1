/*
 * Passes each focus query through editableDocument(), so a read-only, closed or windowless
 * document gives empty values or null, and follows the outline links accepting null at each step,
 * so callers can chain them unchecked.
 */
#include "commands/CommandTargets.h"

#include "app/QuirewrightDocument.h"
#include "commands/FocusTracker.h"
#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "window/ParagraphViewState.h"

namespace qw {

// Keeps a reference and not a copy, so the tracker must outlive this object.
CommandTargets::CommandTargets(const FocusTracker &tracker)
    : tracker_(tracker)
{
}

QuirewrightDocument *CommandTargets::editableDocument() const
{
    QuirewrightDocument *document = tracker_.frontmostDocument();
    if (!document || document->isReadOnly() || !tracker_.documentWindow())
        return nullptr;
    return document;
}

FocusedValues CommandTargets::values() const
{
    return editableDocument() ? tracker_.focusedValues() : FocusedValues{};
}

ParagraphViewState *CommandTargets::firstResponderState() const
{
    return editableDocument() ? tracker_.firstResponderParagraphViewState() : nullptr;
}

Paragraph *CommandTargets::targetParagraph() const
{
    if (Paragraph *focused = values().focusedParagraph)
        return focused;
    const ParagraphViewState *state = firstResponderState();
    return state ? state->paragraph() : nullptr;
}

Chapter *CommandTargets::chapterOf(const Page *page)
{
    return page ? page->chapter() : nullptr;
}

Chapter *CommandTargets::chapterOf(const Paragraph *paragraph)
{
    // A sub-paragraph has a null page, which the page overload turns into a null chapter.
    return paragraph ? chapterOf(paragraph->page()) : nullptr;
}

Section *CommandTargets::sectionOf(const Chapter *chapter)
{
    return chapter ? chapter->section() : nullptr;
}

} // namespace qw
