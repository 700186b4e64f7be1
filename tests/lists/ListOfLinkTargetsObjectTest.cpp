#include "ListsFixture.h"

#include "model/DocumentChanges.h"
#include "platform/UndoManager.h"

#include <QScopeGuard>

namespace qw::test {
namespace {

class ListOfLinkTargetsObjectTest : public ListsFixture
{
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        Chapter *chapter = makeChapter(makeSection(1.0), 1.0);
        page1 = makePage(chapter, 1.0);
        page2 = makePage(chapter, 2.0);
        a = makeParagraph(page1, 1.0);
        b = makeParagraph(page1, 2.0);
        a1 = makeSubParagraph(a, 1.0);
        a2 = makeSubParagraph(a, 2.0);
        a11 = makeSubParagraph(a1, 1.0);
        onPage2 = makeParagraph(page2, 1.0);
    }

    static void announce(ObjectContext *context) { emit DocumentChanges::of(context)->linkTargetsChanged(); }

    Page *page1 = nullptr;
    Page *page2 = nullptr;
    Paragraph *a = nullptr, *b = nullptr, *a1 = nullptr, *a2 = nullptr, *a11 = nullptr, *onPage2 = nullptr;
};

TEST_F(ListOfLinkTargetsObjectTest, AnchorsReadInDocumentOrder)
{
    // Made out of order on purpose.
    LinkTarget *inB = makeAnchor(b, 0);
    LinkTarget *inA2 = makeAnchor(a2, 1);
    LinkTarget *lateInA = makeAnchor(a, 40);
    LinkTarget *onSecondPage = makeAnchor(onPage2, 0);
    LinkTarget *inA11 = makeAnchor(a11, 0);
    LinkTarget *inA1 = makeAnchor(a1, 30);
    LinkTarget *earlyInA = makeAnchor(a, 3);
    LinkTarget *loose = makeAnchor(nullptr, 7);

    // A paragraph before its sub-paragraphs, and each sub-paragraph's tree before the next sibling.
    const QList<LinkTarget *> expected = {loose, earlyInA, lateInA, inA1, inA11, inA2, inB, onSecondPage};
    EXPECT_EQ(anchors()->linkTargets(), expected);
    EXPECT_EQ(inA11->number(), 5);
    EXPECT_EQ(anchors()->numberOfEntries(), 8);
}

TEST_F(ListOfLinkTargetsObjectTest, TheOrderIsKeptUntilTheDocumentAnnouncesAChange)
{
    EXPECT_TRUE(anchors()->linkTargets().isEmpty());
    EXPECT_TRUE(anchors()->holdsOrder()) << "an empty list is kept too";

    int changes = 0;
    QObject receiver;
    anchors()->onObjectDidChange(&receiver, [&changes] { ++changes; });
    // An anchor in no paragraph is in no text, so nothing announces it (one given to a paragraph announces
    // itself, see the next test).
    LinkTarget *anchor = makeAnchor(nullptr, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(anchors()->numberOfEntries(), 0);

    ObjectContext otherContext(DocumentModel::shared());
    announce(&otherContext);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(anchors()->numberOfEntries(), 0);

    announce(context.get());
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(anchors()->holdsOrder());
    EXPECT_EQ(anchors()->linkTargets(), QList<LinkTarget *>{anchor});

    // A deleted anchor leaves the count at once, before any announcement.
    ASSERT_TRUE(context->deleteObject(anchor).ok());
    EXPECT_EQ(anchors()->numberOfEntries(), 0);
    EXPECT_EQ(pageController->firstListPage(), nullptr);
}

// The numbers are kept between reads, yet an anchor deleted before any announcement gives the later ones
// its place at once.
TEST_F(ListOfLinkTargetsObjectTest, NumbersFollowADeletionBeforeItIsAnnounced)
{
    LinkTarget *first = makeAnchor(a, 0);
    LinkTarget *second = makeAnchor(b, 0);
    LinkTarget *third = makeAnchor(onPage2, 0);
    EXPECT_EQ(third->number(), 3);
    EXPECT_EQ(second->number(), 2);
    ASSERT_TRUE(context->deleteObject(first).ok());
    EXPECT_EQ(second->number(), 1);
    EXPECT_EQ(third->number(), 2);
    EXPECT_EQ(anchors()->numberOfEntries(), 2);
}

// The other list pages count the anchors for the last page number; counting orders nothing, yet the count
// follows insertions, deletions and their undo without any announcement.
TEST_F(ListOfLinkTargetsObjectTest, TheCountWithoutAnOrderFollowsChangesAndUndo)
{
    makeAnchor(a, 0);
    LinkTarget *second = makeAnchor(b, 0);
    EXPECT_EQ(anchors()->numberOfEntries(), 2);
    EXPECT_FALSE(anchors()->holdsOrder());

    makeAnchor(onPage2, 0);
    EXPECT_EQ(anchors()->numberOfEntries(), 3);
    UndoManager undoManager;
    context->setUndoManager(&undoManager);
    const auto detach = qScopeGuard([this] { context->setUndoManager(nullptr); });
    ASSERT_TRUE(context->deleteObject(second).ok());
    EXPECT_EQ(anchors()->numberOfEntries(), 2);
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(anchors()->numberOfEntries(), 3);
    EXPECT_FALSE(anchors()->holdsOrder());

    // Once the list is read, the count and the numbers come from its kept order.
    EXPECT_EQ(anchors()->linkTargets().size(), 3);
    EXPECT_EQ(second->number(), 2);
    EXPECT_EQ(anchors()->numberOfEntries(), 3);
}

TEST_F(ListOfLinkTargetsObjectTest, PlacingAnAnchorInTheTextIsAnnounced)
{
    LinkTarget *anchor = createLinkTarget(b, 4, QStringLiteral("mark"));
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchors()->linkTargets(), QList<LinkTarget *>{anchor});
    EXPECT_EQ(anchor->number(), 1);
}

TEST_F(ListOfLinkTargetsObjectTest, StepsBackToTablesOrTheLastPageOfTheLastSection)
{
    makeAnchor(a, 0);
    EXPECT_EQ(anchors()->previousDisplayable(pageController.get()), page2);
    EXPECT_EQ(anchors()->pageNumber(), page2->pageNumber() + 1);

    // Hidden levels are not consulted.
    page2->chapter()->setHidden(true);
    EXPECT_EQ(anchors()->previousDisplayable(pageController.get()), page2);

    TextHolder(a).attachTable(nullptr, 0);
    Displayable *tableList = page(DynamicPageType::listOfTables);
    EXPECT_EQ(anchors()->previousDisplayable(pageController.get()), tableList);
    EXPECT_EQ(anchors()->pageNumber(), tableList->pageNumber() + 1);
    EXPECT_EQ(anchors()->nextDisplayable(pageController.get()), nullptr);
}

} // namespace
} // namespace qw::test
