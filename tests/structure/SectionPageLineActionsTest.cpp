/*
 * Exercises the actions on a section's page lines against a real document: opening and closing a
 * chapter's pages in a SectionViewState, hiding a chapter with undo, the title and selection
 * bindings, and the header's print scale. Signal spies count the announcements of the view state,
 * while the undo manager shows which steps were recorded.
 */
#include "StructureFixture.h"

#include "structure/SectionPageLineActions.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qw;

namespace {

class SectionPageLineActionsTest : public StructureDocumentTest
{
protected:
    void SetUp() override
    {
        StructureDocumentTest::SetUp();
        // Adds P2 to P5 to the page already there; the counts below rest on these five pages.
        for (int i = 2; i <= 5; ++i)
            pageNamed(chapter(), QStringLiteral("P%1").arg(i), i);
        // Recording starts after the pages exist, so adding them leaves no undo step and canUndo()
        // can end up false.
        startRecording();
        state.setSection(section());
    }

    SectionViewState state;
};

// Opening announces once per page whose flag changed; closing pages that were never opened changes and
// announces nothing.
TEST_F(SectionPageLineActionsTest, OpeningAndClosingAnnounceOncePerChangedPage)
{
    const QList<Page *> pages = chapter()->sortedPages();
    QSignalSpy announcements(&state, &OutlineViewState::objectDidChange);
    closePagesOfChapter(pages, state);
    EXPECT_EQ(announcements.count(), 0);
    EXPECT_TRUE(state.pagesDisplayStatus().isEmpty());

    state.setPageDisplayStatus(true, pages[1]);
    // Discards the announcement for pages[1]. That page is already open, so opening all five
    // changes only four.
    announcements.clear();
    openPagesOfChapter(pages, state);
    EXPECT_EQ(announcements.count(), 4);
    for (Page *page : pages)
        EXPECT_TRUE(state.pageDisplayStatus(page));

    announcements.clear();
    closePagesOfChapter(pages, state);
    EXPECT_EQ(announcements.count(), 5);
    // The spy is not cleared here: an empty list must leave the count at 5.
    openPagesOfChapter({}, state);
    EXPECT_EQ(announcements.count(), 5);
}

// Hide and Show Higher Level change only the hidden flag, each as one undo step of its name.
TEST_F(SectionPageLineActionsTest, HideAndShowHigherLevelAreNamedUndoSteps)
{
    hideChapter(chapter());
    EXPECT_TRUE(chapter()->hidden());
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Hide"));
    EXPECT_TRUE(state.pagesDisplayStatus().isEmpty());

    showHigherLevel(chapter());
    EXPECT_FALSE(chapter()->hidden());
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Show Higher Level"));

    // Undo runs backwards: the first takes back the showing, the second the hiding.
    ASSERT_TRUE(undoManager.undo());
    EXPECT_TRUE(chapter()->hidden());
    ASSERT_TRUE(undoManager.undo());
    EXPECT_FALSE(chapter()->hidden());
    EXPECT_FALSE(undoManager.canUndo());

    showHigherLevel(chapter()); // not hidden: nothing, no step
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(SectionPageLineActionsTest, BindingsAndPrintScale)
{
    const Binding<QString> title = titleBinding(chapter());
    title.set(QString());
    // A null and an empty QString compare equal, so only the stored value can tell them apart.
    EXPECT_TRUE(chapter()->value(QStringLiteral("title")).isValid()); // "" and not absent
    EXPECT_EQ(title.get(), QString());

    QSignalSpy announcements(&state, &OutlineViewState::objectDidChange);
    selectedPagesBinding(&state).set({page()});
    EXPECT_EQ(state.selectedPages, QSet<Page *>{page()});
    EXPECT_EQ(announcements.count(), 0);

    PrintEnvironment print;
    print.contentScaleFactor = 0.7;
    // The factor is already 0.7, but it counts only while printing.
    EXPECT_EQ(sectionPageHeaderPrintScale(print), 1.0);
    print.printing = true;
    EXPECT_EQ(sectionPageHeaderPrintScale(print), 0.7);
}

} // namespace
