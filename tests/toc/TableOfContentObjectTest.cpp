/*
 * Checks the table of contents as the start of the reading order: its fixed identifier, what comes
 * next and the announcements it makes when the outline changes. SetUp has the controller create
 * the generated pages, and the tests then build sections and chapters and ask for the neighbour.
 * Announcements go through the main queue, so they are counted after draining it.
 */
#include "NavigationFixture.h"

namespace qw::test {
namespace {

class TableOfContentObjectTest : public NavigationFixture
{
protected:
    void SetUp() override
    {
        NavigationFixture::SetUp();
        pageController->createDynamicPages();
    }
};

TEST_F(TableOfContentObjectTest, StartsTheReadingOrderUnderItsFixedIdentifier)
{
    TableOfContentObject other;
    ASSERT_NE(tableOfContent(), nullptr);
    EXPECT_EQ(tableOfContent()->id(), other.id());
    EXPECT_EQ(other.id(), DisplayableID(QUuid::fromString(QStringLiteral("F14AE371-F304-4367-B0F6-D35DA63BB58A")),
                                        DisplayableType::tableOfContentObject));
    // Even a controller without a document starts on this identifier.
    EXPECT_EQ(PageController().displayedObjectID(), other.id());
    EXPECT_EQ(tableOfContent()->pageNumber(), 1);
    EXPECT_EQ(other.pageNumber(), 1);
    EXPECT_EQ(tableOfContent()->previousDisplayable(pageController.get()), nullptr);
}

TEST_F(TableOfContentObjectTest, NextIsTheFirstShownSectionOrWhatFollowsAHiddenOne)
{
    EXPECT_EQ(tableOfContent()->nextDisplayable(pageController.get()), nullptr);

    Section *first = makeSection(1.0);
    Section *second = makeSection(2.0);
    EXPECT_EQ(tableOfContent()->nextDisplayable(pageController.get()), first);

    // A hidden section without chapters offers nothing to show, so the second section is next.
    first->setHidden(true);
    EXPECT_EQ(tableOfContent()->nextDisplayable(pageController.get()), second);

    // The hidden section now has a chapter, which comes before the second section.
    Chapter *chapter = makeChapter(first, 1.0);
    EXPECT_EQ(tableOfContent()->nextDisplayable(pageController.get()), chapter);
}

TEST_F(TableOfContentObjectTest, WithoutItsDocumentThereIsNothingNext)
{
    makeSection(1.0);
    TableOfContentObject orphan(document.get());
    // Shows that the lookup works while the document lives, so the null below is due to its loss.
    EXPECT_NE(orphan.nextDisplayable(pageController.get()), nullptr);
    DocumentRegistry::reset();
    document->setPageController(nullptr);
    document.reset();
    EXPECT_EQ(orphan.nextDisplayable(pageController.get()), nullptr);
}

// The table of contents announces each processed change of the outline by itself (once per burst).
TEST_F(TableOfContentObjectTest, TheTableOfContentsFollowsTheOutline)
{
    Section *section = makeSection(1.0);
    // Clears the announcement of the insertion, so counting starts from zero.
    drainMainQueue();
    int rebuilds = 0;
    QObject receiver;
    tableOfContent()->onObjectDidChange(&receiver, [&rebuilds] { ++rebuilds; });
    section->deleteSection();
    drainMainQueue();
    EXPECT_EQ(rebuilds, 1);
    // Two insertions before one drain form a single burst and add one announcement.
    makeChapter(makeSection(2.0), 1.0);
    drainMainQueue();
    EXPECT_EQ(rebuilds, 2);
}

} // namespace
} // namespace qw::test
