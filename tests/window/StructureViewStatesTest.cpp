#include "WindowTestSupport.h"

#include "model/DocumentChanges.h"
#include "window/ChapterViewState.h"
#include "window/ContentViewState.h"
#include "window/PageViewState.h"
#include "window/WindowContentViewState.h"

using namespace qw;

namespace {

class StructureViewStatesTest : public WindowDocumentTest
{
protected:
    void SetUp() override
    {
        WindowDocumentTest::SetUp();
        window.setDocument(document);
        setContentViewStateOf(document, &window);
        top = page()->sortedParagraphs().value(0);
        ASSERT_NE(top, nullptr);
        sub = createSubParagraph(top);
        subSub = createSubParagraph(sub);
    }

    ContentViewState window;
    Paragraph *top = nullptr;
    Paragraph *sub = nullptr;
    Paragraph *subSub = nullptr;
};

// A paragraph tree opens and closes as a whole; the chapter's record carries both maps to the next state
// of the same chapter (the chapter's view shown again).
TEST_F(StructureViewStatesTest, ChapterStatesOpenTreesAndKeepTheirRecord)
{
    ChapterViewState state;
    state.setDocument(document);
    state.setChapter(chapter());
    state.openParagraphTree(top);
    for (const Paragraph *paragraph : {top, sub, subSub})
        EXPECT_TRUE(state.paragraphDisplayStatus(paragraph));
    state.closeParagraphTree(sub);
    EXPECT_TRUE(state.paragraphDisplayStatus(top));
    EXPECT_FALSE(state.paragraphDisplayStatus(subSub));
    state.pageDisplayBinding(page()).set(true);

    emit DocumentChanges::of(document->objectContext())->storeViewState();
    ChapterViewState shownAgain;
    shownAgain.setDocument(document);
    shownAgain.setChapter(chapter());
    shownAgain.loadViewState();
    EXPECT_TRUE(shownAgain.pageDisplayStatus(page()));
    EXPECT_TRUE(shownAgain.paragraphDisplayStatus(top));
    EXPECT_FALSE(shownAgain.paragraphDisplayStatus(sub));
}

// A deleted object reads closed and is never written; a state whose page was deleted has no page.
TEST_F(StructureViewStatesTest, DeletedObjectsReadClosed)
{
    ChapterViewState state;
    state.setChapter(chapter());
    state.setParagraphDisplayStatus(true, subSub);
    ASSERT_TRUE(document->objectContext()->deleteObject(subSub));
    EXPECT_FALSE(state.paragraphDisplayStatus(subSub));
    int announcements = 0;
    QObject::connect(&state, &ChapterViewState::objectDidChange, [&] { ++announcements; });
    state.setParagraphDisplayStatus(true, subSub);
    EXPECT_EQ(announcements, 0);

    PageViewState pageState;
    pageState.setPage(page());
    EXPECT_EQ(pageState.page(), page());
    ASSERT_TRUE(document->objectContext()->deleteObject(page()));
    EXPECT_EQ(pageState.page(), nullptr);
}

} // namespace
