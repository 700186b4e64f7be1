#pragma once

#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "window/OutlineViewState.h"

#include <QSet>

namespace qw {

// The state of a chapter view: which of its pages and paragraphs (at any depth) are open, which are
// selected. Its record in the window is {"pagesDisplayStatus":[…],"paragraphsDisplayStatus":[…]}.
class ChapterViewState : public OutlineViewState
{
    Q_OBJECT

public:
    explicit ChapterViewState(QObject *parent = nullptr);

    Chapter *chapter() const { return chapter_; }
    void setChapter(Chapter *chapter) { chapter_ = chapter; }

    QSet<Paragraph *> selectedParagraphs;
    QSet<Page *> selectedPages;

    const QHash<QUuid, bool> &pagesDisplayStatus() const { return firstMap_; }
    const QHash<QUuid, bool> &paragraphsDisplayStatus() const { return secondMap_; }
    bool pageDisplayStatus(const Page *page) const { return readFlag(firstMap_, page); }
    bool paragraphDisplayStatus(const Paragraph *paragraph) const { return readFlag(secondMap_, paragraph); }
    void setPageDisplayStatus(bool open, Page *page) { writeFlag(firstMap_, page, open); }
    void setParagraphDisplayStatus(bool open, Paragraph *paragraph) { writeFlag(secondMap_, paragraph, open); }
    Binding<bool> pageDisplayBinding(Page *page);
    Binding<bool> paragraphDisplayBinding(Paragraph *paragraph);

    // Opens or closes the paragraph and every paragraph below it.
    void setParagraphTree(Paragraph *paragraph, bool open);
    void openParagraphTree(Paragraph *paragraph) { setParagraphTree(paragraph, true); }
    void closeParagraphTree(Paragraph *paragraph) { setParagraphTree(paragraph, false); }

protected:
    const ModelObject *owner() const override;

private:
    Chapter *chapter_ = nullptr;
};

} // namespace qw
