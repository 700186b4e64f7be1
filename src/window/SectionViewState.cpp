/*
 * Keeps the open flags of a section's chapters in the base class's first map and those of its
 * pages in the second. The constructor passes the record keys in that same order.
 */
#include "window/SectionViewState.h"

namespace qw {

SectionViewState::SectionViewState(QObject *parent)
    : OutlineViewState(QStringLiteral("chapterDisplayStatus"), QStringLiteral("pagesDisplayStatus"), parent)
{
}

Binding<bool> SectionViewState::chapterDisplayBinding(Chapter *chapter)
{
    return flagBinding(this, chapter, &SectionViewState::chapterDisplayStatus, &SectionViewState::setChapterDisplayStatus);
}

Binding<bool> SectionViewState::pageDisplayBinding(Page *page)
{
    return flagBinding(this, page, &SectionViewState::pageDisplayStatus, &SectionViewState::setPageDisplayStatus);
}

// Null both before a section is set and once it is deleted.
const ModelObject *SectionViewState::owner() const
{
    return section_ && !section_->isDeleted() ? section_ : nullptr;
}

} // namespace qw

#include "moc_SectionViewState.cpp"
