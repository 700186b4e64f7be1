#include "DocumentFixture.h"

#include "model/LinkTargetListProtocol.h"

using namespace qw;
using namespace qw::test;

namespace {

// A generated list page with a fixed number of entries.
class ListPage : public LinkTargetListProtocol
{
public:
    explicit ListPage(qint64 entries) : entries_(entries) {}

    QMetaObject::Connection onObjectDidChange(const QObject *, std::function<void()>) override { return {}; }
    Displayable *nextDisplayable(PageController *) override { return nullptr; }
    Displayable *previousDisplayable(PageController *) override { return nullptr; }
    DisplayableID id() const override { return id_; }
    qint64 number() const override { return 0; }
    qint64 pageNumber() const override { return 0; }
    qint64 numberOfEntries() const override { return entries_; }
    void setNumberOfEntries(qint64 entries) { entries_ = entries; }
    QList<LinkTarget *> linkTargets() override { return {}; }

private:
    qint64 entries_;
    DisplayableID id_{QUuid::createUuid(), DisplayableType::listOfLinkTargets};
};

// The document of every test: hidden levels, a hidden chapter without pages, a section without chapters,
// and a page of paragraphs.
//
//   TOC  S1 [C11: P1 (A (A1 A2), B), P2]  [C12 hidden: P3]
//        S2 hidden [C21: P4] [C22 hidden, no pages]
//        S3 (no chapters)
//   then the list of figures (empty) and the list of anchors (with entries).
class ReadingOrder : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        s1 = makeSection(1.0, QStringLiteral("S1"));
        c11 = makeChapter(s1, 1.0);
        p1 = pageWithOutline(QStringLiteral("A(A1 A2) B"), c11);
        p2 = makePage(c11, 2.0);
        c12 = makeChapter(s1, 2.0);
        c12->setHidden(true);
        p3 = makePage(c12, 1.0);
        s2 = makeSection(2.0, QStringLiteral("S2"));
        s2->setHidden(true);
        c21 = makeChapter(s2, 1.0);
        p4 = makePage(c21, 1.0);
        c22 = makeChapter(s2, 2.0);
        c22->setHidden(true);
        s3 = makeSection(3.0, QStringLiteral("S3"));
        pageController.setDynamicPage(DynamicPageType::listOfFigures, &emptyList);
        pageController.setDynamicPage(DynamicPageType::listOfLinkTargets, &anchorList);
    }

    std::vector<Displayable *> walkForward()
    {
        std::vector<Displayable *> order;
        for (Displayable *each = tableOfContent.get(); each && order.size() < 50; each = each->nextDisplayable(&pageController))
            order.push_back(each);
        return order;
    }

    Section *s1 = nullptr, *s2 = nullptr, *s3 = nullptr;
    Chapter *c11 = nullptr, *c12 = nullptr, *c21 = nullptr, *c22 = nullptr;
    Page *p1 = nullptr, *p2 = nullptr, *p3 = nullptr, *p4 = nullptr;
    ListPage emptyList{0};
    ListPage anchorList{3};
};

} // namespace

TEST_F(ReadingOrder, walksEveryShownPageOnceInBothDirectionsAndNumbersThemInOrder)
{
    const std::vector<Displayable *> expected = {tableOfContent.get(), s1, c11, p1, p2, p3, c21, p4, s3, &anchorList};
    const std::vector<Displayable *> forward = walkForward();
    EXPECT_EQ(forward, expected);

    // Stepping back from the list pages belongs to the page controller; the model's part starts at S3.
    std::vector<Displayable *> backward = {&anchorList};
    for (Displayable *each = s3; each && backward.size() < 50; each = each->previousDisplayable(&pageController))
        backward.insert(backward.begin(), each);
    EXPECT_EQ(backward, expected);

    for (std::size_t index = 0; index + 1 < expected.size(); ++index)
        EXPECT_EQ(expected[index]->pageNumber(), qint64(index + 1)) << index;

    // A hidden level takes the number of what precedes it; its first chapter or page the next one.
    EXPECT_EQ(c12->pageNumber(), p2->pageNumber());
    EXPECT_EQ(s2->pageNumber(), p3->pageNumber());
    EXPECT_EQ(c22->pageNumber(), p4->pageNumber());
    EXPECT_EQ(c21->previousDisplayable(&pageController), p3);
    EXPECT_EQ(c22->nextDisplayable(&pageController), s3);
    EXPECT_EQ(s3->previousDisplayable(&pageController), p4);
}

TEST_F(ReadingOrder, paragraphsStepAmongTheirSiblingsAndLeaveThroughTheirPage)
{
    Paragraph *a = paragraphTitled(QStringLiteral("A"));
    Paragraph *b = paragraphTitled(QStringLiteral("B"));
    Paragraph *a1 = paragraphTitled(QStringLiteral("A1"));
    Paragraph *a2 = paragraphTitled(QStringLiteral("A2"));

    EXPECT_EQ(a->nextDisplayable(&pageController), b);
    EXPECT_EQ(b->nextDisplayable(&pageController), p2);
    EXPECT_EQ(b->previousDisplayable(&pageController), a);
    EXPECT_EQ(a->previousDisplayable(&pageController), c11);
    EXPECT_EQ(a1->nextDisplayable(&pageController), a2);
    EXPECT_EQ(a2->nextDisplayable(&pageController), nullptr);
    EXPECT_EQ(a2->previousDisplayable(&pageController), a1);
    // The first sub-paragraph steps back to what comes before the page, not to its parent.
    EXPECT_EQ(a1->previousDisplayable(&pageController), c11);
    EXPECT_EQ(a2->pageNumber(), 2);
    EXPECT_EQ(b->pageNumber(), 2);
    EXPECT_EQ(a->id(), DisplayableID(a->uuid(), DisplayableType::paragraph));

    auto *loose = context->insert<Paragraph>(EntityName::paragraph);
    EXPECT_EQ(loose->pageNumber(), 1);
    EXPECT_EQ(loose->nextDisplayable(&pageController), nullptr);
    EXPECT_EQ(loose->previousDisplayable(&pageController), nullptr);
}

TEST_F(ReadingOrder, withoutListEntriesOrAPageControllerTheOrderEndsAndStartsAtOne)
{
    anchorList.setNumberOfEntries(0);
    EXPECT_EQ(s3->nextDisplayable(&pageController), nullptr);
    EXPECT_EQ(s3->nextDisplayable(nullptr), nullptr);

    // Without a page controller the first section is page 1 and a hidden one keeps its own cache path.
    document->setPageController(nullptr);
    EXPECT_EQ(s1->pageNumber(), 1);
    EXPECT_EQ(c11->pageNumber(), 2);
    EXPECT_EQ(s1->previousDisplayable(nullptr), nullptr);
}

TEST_F(ReadingOrder, aHiddenFirstSectionTakesTheTableOfContentsNumber)
{
    s1->setHidden(true);
    EXPECT_EQ(s1->pageNumber(), 1);
    EXPECT_EQ(c11->pageNumber(), 2);
    EXPECT_EQ(tableOfContent->nextDisplayable(&pageController), c11);

    // A hidden first section with nothing before it has page number 0.
    pageController.setDynamicPage(DynamicPageType::tableOfContent, nullptr);
    EXPECT_EQ(s1->pageNumber(), 0);
}

// Cached page numbers last until the outline changes, not until they age out: a moved page shows its
// new number at once, and so does everything after it.
TEST_F(ReadingOrder, pageNumbersFollowAMoveAtOnce)
{
    EXPECT_EQ(p1->pageNumber(), 4);
    EXPECT_EQ(p2->pageNumber(), 5);
    p2->setPageSortNumber(0.5);
    context->processPendingChanges();
    EXPECT_EQ(p2->pageNumber(), 4);
    EXPECT_EQ(p1->pageNumber(), 5);
    EXPECT_EQ(s3->pageNumber(), 9);
}
