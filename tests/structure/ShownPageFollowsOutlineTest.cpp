#include "PageViewTestSupport.h"

#include "app/FocusedValueRegistry.h"
#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Section.h"
#include "structure/ChapterView.h"
#include "structure/PageTitleField.h"
#include "structure/PageViewPageHeaderLine.h"
#include "structure/ParagraphPageView.h"
#include "structure/SectionView.h"
#include "support/OutlineBuilder.h"

#include <functional>

using namespace qw;

namespace {

// A page shown while the outline changes elsewhere: the changes are the user's actions, each one undo step.
class ShownPageFollowsOutlineTest : public PageViewTest
{
protected:
    ObjectContext &context() const { return *document->objectContext(); }

    void act(const std::function<void()> &change)
    {
        undoManager.setGroupsByEvent(false);
        undoManager.beginUndoGrouping();
        change();
        undoManager.endUndoGrouping();
        processChanges();
    }
    void undo()
    {
        ASSERT_TRUE(undoManager.undo());
        processChanges();
    }
    void redo()
    {
        ASSERT_TRUE(undoManager.redo());
        processChanges();
    }
    void processChanges()
    {
        context().processPendingChanges();
        settle();
    }

    // One step of a series (an action, an undo or a redo), and the number text the shown page reads after it.
    struct Step
    {
        const char *name;
        std::function<void()> change;
        std::string numberText;
    };
};

// The section page keeps its number while sections before it are moved, deleted and brought back by undo
// and redo, none of which announces the shown section itself. Delete Section shows the next section's page
// before it deletes the section: that page is made with the number it is about to lose.
TEST_F(ShownPageFollowsOutlineTest, TheSectionPagesNumberFollowsTheSectionsBeforeIt)
{
    Section *first = section();
    first->setTitle(QStringLiteral("Sec1"));
    Section *second = test::insertSection(context(), 2.0);
    Section *third = test::insertSection(context(), 3.0);
    processChanges();
    SectionView view(third, windowOutlineContext(env()));
    settle();
    ASSERT_EQ(view.numberText()->text().toStdString(), "Section 3 - ");

    const Step steps[] = {
        {"the first section dragged below it", [&] { act([&] { first->setSectionSortNumber(4.0); }); },
         "Section 2 - "},
        {"the drag undone", [&] { undo(); }, "Section 3 - "},
        {"the drag redone", [&] { redo(); }, "Section 2 - "},
        {"the section before it deleted", [&] { act([&] { ASSERT_TRUE(context().deleteObject(second).ok()); }); },
         "Section 1 - "},
        {"the deletion undone", [&] { undo(); }, "Section 2 - "},
    };
    for (const Step &step : steps) {
        step.change();
        EXPECT_EQ(view.numberText()->text().toStdString(), step.numberText) << step.name;
    }
}

// A paragraph shown as its own page names the page that holds it now, in its title, its header and the
// page the menu commands act on, after a move of the paragraph or of one above it, and after the move's
// undo and redo; the title then follows a rename of that page.
TEST_F(ShownPageFollowsOutlineTest, AParagraphPageNamesThePageThatHoldsItNow)
{
    Page *home = page();
    home->setTitle(QStringLiteral("Home"));
    Page *away = test::insertPage(context(), test::insertChapter(context(), section(), chapter()->chapterSortNumber() + 1), 1.0);
    away->setTitle(QStringLiteral("Away"));
    Paragraph *awayParagraph = test::insertParagraph(context(), away, 1.0);
    processChanges();

    const auto expectNames = [this](ParagraphPageView &view, Page *page, const std::string &where) {
        EXPECT_EQ(view.titleField()->text().toStdString(), page->title().toStdString()) << where;
        EXPECT_EQ(view.titleField()->page(), page) << where;
        EXPECT_EQ(FocusedValueRegistry::shared().publishedBy(view.titleField()).focusedPage, page) << where;
        EXPECT_EQ(view.headerLine()->pageNumberText().toStdString(),
                  QStringLiteral("%1 (%2)").arg(page->pageNumber()).arg(document->lastPageNumber()).toStdString())
            << where;
    };

    struct Case
    {
        const char *name;
        // Builds the paragraph shown on the home page, and the move that takes it to the away page.
        std::function<Paragraph *()> build;
        std::function<void(Paragraph *shown)> move;
        // Whether the paragraph's page is shown once it was moved away, else before.
        bool shownAfterTheMove;
    };
    const Case cases[] = {
        {"a paragraph moved to another page, shown there",
         [&] { return test::insertParagraph(context(), home, 5.0); },
         [&](Paragraph *shown) { away->insertParagraph(shown, 0); }, true},
        {"a sub-paragraph whose outermost paragraph moves",
         [&] { return test::insertSubParagraph(context(), test::insertParagraph(context(), home, 5.0), 1.0); },
         [&](Paragraph *shown) { away->insertParagraph(shown->rootParagraph(), 0); }, false},
        {"a sub-sub-paragraph whose parent is nested under a paragraph of another page",
         [&] {
             Paragraph *root = test::insertParagraph(context(), home, 5.0);
             return test::insertSubParagraph(context(), test::insertSubParagraph(context(), root, 1.0), 1.0);
         },
         [&](Paragraph *shown) { awayParagraph->insertChild(shown->parent(), 0); }, false},
    };
    for (const Case &each : cases) {
        Paragraph *shown = each.build();
        processChanges();
        std::unique_ptr<ParagraphPageView> view;
        const auto show = [&] {
            view = std::make_unique<ParagraphPageView>(shown, env());
            settle();
        };
        if (!each.shownAfterTheMove)
            show();
        act([&] { each.move(shown); });
        if (each.shownAfterTheMove)
            show();
        const std::string name = each.name;
        expectNames(*view, away, name + ", moved");
        undo();
        expectNames(*view, home, name + ", the move undone");
        redo();
        expectNames(*view, away, name + ", the move redone");
        undo();
        act([&] { home->setTitle(QStringLiteral("Home again")); });
        expectNames(*view, home, name + ", its page renamed");
        undo();
        view->willDisappear();
    }
}

} // namespace
