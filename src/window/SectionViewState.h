#pragma once

#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Section.h"
#include "window/OutlineViewState.h"

#include <QSet>

namespace qw {

// The state of a section view: which of its chapters and pages are open, which are selected. Its record
// in the window is {"chapterDisplayStatus":[…],"pagesDisplayStatus":[…]}.
class SectionViewState : public OutlineViewState
{
    Q_OBJECT

public:
    explicit SectionViewState(QObject *parent = nullptr);

    Section *section() const { return section_; }
    void setSection(Section *section) { section_ = section; }

    QSet<Chapter *> selectedChapters;
    QSet<Page *> selectedPages;

    const QHash<QUuid, bool> &chapterDisplayStatus() const { return firstMap_; }
    const QHash<QUuid, bool> &pagesDisplayStatus() const { return secondMap_; }
    bool chapterDisplayStatus(const Chapter *chapter) const { return readFlag(firstMap_, chapter); }
    bool pageDisplayStatus(const Page *page) const { return readFlag(secondMap_, page); }
    void setChapterDisplayStatus(bool open, Chapter *chapter) { writeFlag(firstMap_, chapter, open); }
    void setPageDisplayStatus(bool open, Page *page) { writeFlag(secondMap_, page, open); }
    Binding<bool> chapterDisplayBinding(Chapter *chapter);
    Binding<bool> pageDisplayBinding(Page *page);

protected:
    const ModelObject *owner() const override;

private:
    Section *section_ = nullptr;
};

} // namespace qw
