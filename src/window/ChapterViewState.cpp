/*
 * Binds the open flags of a chapter's pages and paragraphs to the lines that show them, and opens
 * or closes whole paragraph trees.
 */
#include "window/ChapterViewState.h"

namespace qw {

ChapterViewState::ChapterViewState(QObject *parent)
    : OutlineViewState(QStringLiteral("pagesDisplayStatus"), QStringLiteral("paragraphsDisplayStatus"), parent)
{
}

Binding<bool> ChapterViewState::pageDisplayBinding(Page *page)
{
    return flagBinding(this, page, &ChapterViewState::pageDisplayStatus, &ChapterViewState::setPageDisplayStatus);
}

Binding<bool> ChapterViewState::paragraphDisplayBinding(Paragraph *paragraph)
{
    return flagBinding(this, paragraph, &ChapterViewState::paragraphDisplayStatus,
                       &ChapterViewState::setParagraphDisplayStatus);
}

const ModelObject *ChapterViewState::owner() const
{
    // A deleted chapter counts as no owner, just like one that was not set.
    return chapter_ && !chapter_->isDeleted() ? chapter_ : nullptr;
}

void ChapterViewState::setParagraphTree(Paragraph *paragraph, bool open)
{
    if (!paragraph || paragraph->isDeleted())
        return;
    // Iterative, and each paragraph once: a damaged store's circle cannot make the walk endless.
    QList<Paragraph *> pending{paragraph};
    // With A above B and C, the walk sets A, then C, then B, because it takes from the end of the
    // list. If C listed A as a child, A would be found here and skipped.
    QSet<const Paragraph *> visited;
    while (!pending.isEmpty()) {
        Paragraph *next = pending.takeLast();
        if (!next || visited.contains(next))
            continue;
        visited.insert(next);
        setParagraphDisplayStatus(open, next);
        pending.append(next->children());
    }
}

} // namespace qw

#include "moc_ChapterViewState.cpp"
