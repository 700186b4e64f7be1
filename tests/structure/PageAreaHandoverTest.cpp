#include "PageViewTestSupport.h"

#include "model/PageController.h"
#include "structure/PageView.h"
#include "structure/PageViewRegistration.h"
#include "structure/ParagraphPageView.h"
#include "window/ContentPage.h"
#include "window/ParagraphViewState.h"
#include "window/ParagraphViewStateStore.h"

#include <memory>

using namespace qw;

namespace {

// The page area with the real page and paragraph-page views, showing the first paragraph's page with the
// paragraph open and a side column beside its text.
class PageAreaHandoverTest : public PageViewTest
{
protected:
    void SetUp() override
    {
        PageViewTest::SetUp();
        registerPageViews();
        ASSERT_NE(createNoteForParagraph(first), nullptr);
        window.paragraphDisplayStates().insert(first->uuid(), true);
        document->pageController()->navigate(page()->id());
        area = std::make_unique<ContentPage>(env());
        area->setAnimated(false);
        area->resize(700, 500);
        area->show();
        settle();
    }

    void TearDown() override
    {
        area.reset();
        PageViewTest::TearDown();
    }

    // The side column's share in the view shown now, whichever of the two views it is.
    double shownNoteShare() const
    {
        ParagraphView *view = nullptr;
        if (auto *pageView = qobject_cast<PageView *>(area->currentView()))
            view = pageView->paragraphView(first->uuid());
        else if (auto *paragraphPage = qobject_cast<ParagraphPageView *>(area->currentView()))
            view = paragraphPage->paragraphView();
        return view ? view->noteViewState()->relativeNoteWidth() : -1.0;
    }

    double storedNoteShare() const
    {
        const std::optional<ParagraphViewStateStore> stored =
            ParagraphViewStateStore::decode(window.windowViewsStates().value(first->uuid()));
        return stored ? stored->relativeNoteWidth : -1.0;
    }

    ParagraphViewState *shownNoteState() const
    {
        auto *pageView = qobject_cast<PageView *>(area->currentView());
        ParagraphView *view = pageView ? pageView->paragraphView(first->uuid()) : nullptr;
        return view ? view->noteViewState() : nullptr;
    }

    std::unique_ptr<ContentPage> area;
};

// The leaving view stores its records before the next view loads them: a side column hidden on the page
// stays hidden on the paragraph's own page (Focus) and again on the page (Go Back), and so does a width
// set just before leaving.
TEST_F(PageAreaHandoverTest, TheSideColumnIsShownAsItWasLeft)
{
    const struct
    {
        const char *name;
        double share;
    } cases[] = {{"hidden", 0.0}, {"dragged", 0.45}};
    for (const auto &c : cases) {
        ParagraphViewState *noteState = shownNoteState();
        ASSERT_NE(noteState, nullptr) << c.name;
        noteState->setRelativeNoteWidth(c.share);

        document->pageController()->navigate(first->id());
        settle();
        ASSERT_NE(qobject_cast<ParagraphPageView *>(area->currentView()), nullptr) << c.name;
        EXPECT_DOUBLE_EQ(shownNoteShare(), c.share) << c.name;

        document->pageController()->goBack();
        settle();
        ASSERT_NE(qobject_cast<PageView *>(area->currentView()), nullptr) << c.name;
        EXPECT_DOUBLE_EQ(shownNoteShare(), c.share) << c.name;
        EXPECT_DOUBLE_EQ(storedNoteShare(), c.share) << c.name;
    }
}

} // namespace
