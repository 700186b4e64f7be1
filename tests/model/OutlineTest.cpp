/*
 * Tests the document's object model and the outline of sections, chapters, pages and paragraphs
 * that rests on it. Order inside a container comes from fractional sort numbers, so an object can
 * go between two others without renumbering them, and opening a saved document brings them back to
 * 1.0, 2.0, 3.0. The numbers a reader sees are separate: number() is the place among siblings,
 * while pageNumber() counts through the whole reading order and is kept for some seconds. Tests
 * that reopen the store hold on to uuids and look the objects up again. Deletions are checked
 * together with their undo, redo and announcements.
 */
#include "ModelFixture.h"

#include "model/DocumentProperties.h"
#include "model/VolatileBuffer.h"
#include "platform/store/ObjectModel.h"
#include "support/MainQueueDrain.h"


using namespace qw;
using namespace qw::test;

namespace {

std::vector<double> sortNumbersOfChapters(const Section *section)
{
    std::vector<double> numbers;
    for (const Chapter *chapter : section->sortedChapters())
        numbers.push_back(chapter->chapterSortNumber());
    return numbers;
}

// Comparing titles tests the order by itself, whatever sort numbers a move happened to assign.
QStringList titles(const QList<Chapter *> &chapters)
{
    QStringList result;
    for (const Chapter *chapter : chapters)
        result.append(chapter->title());
    return result;
}

} // namespace

TEST(DocumentModelSchema, holdsAllSixteenEntitiesWithTheFixedDeleteRulesAndDefaults)
{
    const std::shared_ptr<const ObjectModel> model = DocumentModel::shared();
    ASSERT_TRUE(model->isFinalized());
    EXPECT_EQ(model->entities().size(), 16u);

    // One row names a relationship by its owning entity, and the rule says what happens to the
    // objects at the other end when that owner is deleted.
    struct Rule
    {
        QString entity;
        QString relationship;
        DeleteRule rule;
    };
    // Relationships that point down to owned content cascade, so deleting a section reaches its
    // chapters, pages and paragraphs. Those that point back up nullify, so deleting a chapter
    // leaves its section alone. The links of an anchor nullify too: deleting the anchor keeps the
    // links, but without a target.
    const Rule rules[] = {
        {EntityName::section, QStringLiteral("chapters"), DeleteRule::Cascade},
        {EntityName::chapter, QStringLiteral("pages"), DeleteRule::Cascade},
        {EntityName::chapter, QStringLiteral("section"), DeleteRule::Nullify},
        {EntityName::page, QStringLiteral("paragraphs"), DeleteRule::Cascade},
        {EntityName::paragraph, QStringLiteral("children"), DeleteRule::Cascade},
        {EntityName::paragraph, QStringLiteral("note"), DeleteRule::Cascade},
        {EntityName::paragraph, QStringLiteral("tables"), DeleteRule::Cascade},
        {EntityName::paragraph, QStringLiteral("linkTargets"), DeleteRule::Cascade},
        {EntityName::paragraph, QStringLiteral("links"), DeleteRule::Cascade},
        {EntityName::note, QStringLiteral("fileReferences"), DeleteRule::Cascade},
        {EntityName::linkTarget, QStringLiteral("links"), DeleteRule::Nullify},
        {EntityName::dataTable, QStringLiteral("tableHeaderCells"), DeleteRule::Cascade},
        {EntityName::dataTable, QStringLiteral("tableRows"), DeleteRule::Cascade},
        {EntityName::dataTableRow, QStringLiteral("tableCells"), DeleteRule::Cascade},
        {EntityName::tableCell, QStringLiteral("tableRow"), DeleteRule::Nullify},
    };
    for (const Rule &rule : rules) {
        const EntityDescription *entity = model->entity(rule.entity);
        // Stops before the null pointer would be used and names the entity, since the loop gives
        // no other hint of the row.
        ASSERT_NE(entity, nullptr) << rule.entity.toStdString();
        const RelationshipDescription *relationship = entity->relationship(rule.relationship);
        ASSERT_NE(relationship, nullptr) << rule.relationship.toStdString();
        EXPECT_EQ(relationship->deleteRule, rule.rule) << rule.entity.toStdString() << "." << rule.relationship.toStdString();
    }
    // These three keep their order in the relationship itself, while chapters, pages and
    // paragraphs are ordered by a sort number attribute.
    EXPECT_TRUE(model->entity(EntityName::dataTable)->relationship(QStringLiteral("tableHeaderCells"))->isOrdered());
    EXPECT_TRUE(model->entity(EntityName::dataTableRow)->relationship(QStringLiteral("tableCells"))->isOrdered());
    EXPECT_TRUE(model->entity(EntityName::dataTable)->relationship(QStringLiteral("tableRows"))->isOrdered());

    EXPECT_EQ(model->entity(EntityName::paragraph)->attribute(QStringLiteral("paragraphSortNumber"))->defaultValue, 1.0);
    EXPECT_EQ(model->entity(EntityName::note)->attribute(QStringLiteral("relativeWidth"))->defaultValue, 0.33);
    EXPECT_EQ(model->entity(EntityName::documentProperties)->attribute(QStringLiteral("relativeDocumentWidth"))->defaultValue,
              0.8);
    // The transformer is referred to by name, so the string in the model has to stay exactly as
    // written here.
    EXPECT_EQ(model->entity(EntityName::paragraph)->attribute(QStringLiteral("text"))->valueTransformerName,
              QStringLiteral("attributedStringTransformerName"));
    EXPECT_EQ(model->entity(EntityName::figure)->attribute(QStringLiteral("frameValue"))->valueTransformerName,
              QStringLiteral("nsvalueTransformerName"));
}

using Outline = ModelFixture;

TEST_F(Outline, insertionGivesIdentityAndStoreAndTheObjectIsFoundAgain)
{
    Section *section = makeSection(1.0);
    Chapter *chapter = makeChapter(section, 1.0);
    Page *page = makePage(chapter, 1.0);
    // Inserted next to the outline objects for contrast: they have a uuid right after insertion,
    // while this object's identifier is still null.
    auto *properties = context->insert<DocumentProperties>(EntityName::documentProperties);

    EXPECT_FALSE(section->uuid().isNull());
    EXPECT_NE(section->uuid(), chapter->uuid());
    EXPECT_EQ(section->id(), DisplayableID(section->uuid(), DisplayableType::section));
    EXPECT_EQ(chapter->id().type(), DisplayableType::chapter);
    EXPECT_EQ(page->id().type(), DisplayableType::page);
    EXPECT_TRUE(properties->identifier().isNull());
    EXPECT_EQ(properties->persistentStoreURL(), QUrl::fromLocalFile(storePath()));

    EXPECT_EQ(findObject<Chapter>(*context, chapter->uuid()), chapter);
    EXPECT_EQ(findObject<Page>(*context, page->uuid()), page);
    // The lookup is bound to the entity asked for. A uuid that belongs to a chapter finds nothing
    // among the pages.
    EXPECT_EQ(findObject<Page>(*context, chapter->uuid()), nullptr);

    // Identity survives saving; the cached DisplayableID of a loaded object is made from its uuid.
    const QUuid pageID = page->uuid();
    // The uuid was copied before this call, because the page is then looked up afresh in the
    // reopened context.
    saveAndReopen();
    Page *loaded = findObject<Page>(*context, pageID);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->id(), DisplayableID(pageID, DisplayableType::page));
    EXPECT_EQ(loaded->owningDocument(), document.get());
}

TEST_F(Outline, insertAndMoveChaptersFollowTheSortNumberRules)
{
    Section *section = makeSection(1.0);
    Chapter *a = makeChapter(section, 1.0);
    Chapter *b = makeChapter(section, 2.0);
    Chapter *c = makeChapter(section, 3.0);
    a->setTitle(QStringLiteral("A"));
    b->setTitle(QStringLiteral("B"));
    c->setTitle(QStringLiteral("C"));

    // Placed by index, not by sort number: index 1 lies between 1.0 and 2.0, which gives 1.5.
    auto *newcomer = context->insert<Chapter>(EntityName::chapter);
    newcomer->setTitle(QStringLiteral("N"));
    section->insertChapter(newcomer, 1);
    EXPECT_DOUBLE_EQ(newcomer->chapterSortNumber(), 1.5);
    EXPECT_EQ(newcomer->section(), section);

    // Inserting a chapter that is already there is a move; its section stays.
    section->insertChapter(a, 3);
    // The order was A, N, B, C. Index 3 is counted with A still in its old place, so it means the
    // gap before C, and A lands third and not last.
    EXPECT_EQ(titles(section->sortedChapters()), (QStringList{"N", "B", "A", "C"}));

    // The chapter at index 3 is C, and 0 puts it in front of all the others.
    section->moveChapter(3, 0);
    EXPECT_EQ(titles(section->sortedChapters()), (QStringList{"C", "N", "B", "A"}));
    // A destination past the end means the end: N, at index 1, becomes the last chapter.
    section->moveChapter(1, 9);
    EXPECT_EQ(titles(section->sortedChapters()), (QStringList{"C", "B", "A", "N"}));
    // With four chapters the valid source indexes are 0 to 3, so -1 and 4 are ignored and the
    // order stays.
    section->moveChapter(-1, 0);
    section->moveChapter(4, 0);
    EXPECT_EQ(titles(section->sortedChapters()), (QStringList{"C", "B", "A", "N"}));

    // Renumbering assigns whole numbers from 1.0 in the current order, so it changes no position.
    section->renumberChapters();
    EXPECT_EQ(sortNumbersOfChapters(section), (std::vector<double>{1.0, 2.0, 3.0, 4.0}));

    // A chapter from another section joins this one at the end.
    Section *other = makeSection(2.0);
    Chapter *stranger = makeChapter(other, 1.0);
    // The last chapter is at 4.0 after the renumbering, so an index beyond the end gives 4.0 + 1 =
    // 5.0. The chapter leaves its old section in the same step.
    section->insertChapter(stranger, 99);
    EXPECT_EQ(stranger->section(), section);
    EXPECT_DOUBLE_EQ(stranger->chapterSortNumber(), 5.0);
    EXPECT_TRUE(other->chapters().isEmpty());
}

TEST_F(Outline, pagesAndParagraphsInsertIntoTheirContainers)
{
    Section *section = makeSection(1.0);
    Chapter *chapter = makeChapter(section, 1.0);
    Page *first = context->insert<Page>(EntityName::page);
    // An empty chapter offers no neighbours, so the page starts at 1.0.
    chapter->insertPage(first, 0);
    EXPECT_DOUBLE_EQ(first->pageSortNumber(), 1.0);
    EXPECT_EQ(first->chapter(), chapter);

    Paragraph *top = makeParagraph(first, 1.0);
    Paragraph *sub = context->insert<Paragraph>(EntityName::paragraph);
    // A sub-paragraph has a parent and no page of its own. A top-level paragraph is the reverse,
    // and insertParagraph below switches from one state to the other.
    top->insertChild(sub, 0);
    EXPECT_EQ(sub->parent(), top);
    EXPECT_EQ(sub->page(), nullptr);

    // Making a sub-paragraph top-level clears its parent.
    first->insertParagraph(sub, 0);
    EXPECT_EQ(sub->page(), first);
    EXPECT_EQ(sub->parent(), nullptr);
    // Inserted in front of the paragraph at 1.0, which gives half of that, 0.5.
    EXPECT_DOUBLE_EQ(sub->paragraphSortNumber(), 0.5);
    EXPECT_EQ(first->sortedParagraphs(), (QList<Paragraph *>{sub, top}));
    EXPECT_EQ(first->firstParagraph(), sub);
    EXPECT_EQ(first->lastParagraph(), top);
}

TEST_F(Outline, openingASavedDocumentRenumbersAndLeavesItCleanWithoutUndo)
{
    // All levels are created out of order with the numbers 0.5, 0.75 and 3.0, so the reopened
    // outline has to be both sorted and renumbered to pass.
    Section *section = makeSection(1.0);
    Chapter *chapter = makeChapter(section, 1.0);
    makeChapter(section, 0.75)->setTitle(QStringLiteral("second"));
    makeChapter(section, 0.5)->setTitle(QStringLiteral("first"));
    chapter->setTitle(QStringLiteral("third"));
    chapter->setChapterSortNumber(3.0);
    Page *page = makePage(chapter, 0.75);
    makePage(chapter, 0.5);
    makePage(chapter, 3.0);
    Paragraph *paragraph = makeParagraph(page, 0.75);
    makeParagraph(page, 0.5);
    makeParagraph(page, 3.0);
    // Child paragraphs are numbered within their parent, separately from the page's top-level
    // paragraphs, so they need a check of their own.
    for (double number : {3.0, 0.5, 0.75}) {
        auto *child = context->insert<Paragraph>(EntityName::paragraph);
        child->setParagraphSortNumber(number);
        child->setParent(paragraph);
    }
    const QUuid sectionID = section->uuid();
    const QUuid pageID = page->uuid();
    const QUuid paragraphID = paragraph->uuid();

    saveAndReopen();

    // Renumbering on opening counts as part of loading: the document does not appear edited, and
    // the user finds nothing to undo.
    EXPECT_FALSE(context->hasChanges());
    EXPECT_FALSE(undoManager.canUndo());
    Section *loaded = findObject<Section>(*context, sectionID);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(sortNumbersOfChapters(loaded), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(titles(loaded->sortedChapters()), (QStringList{"first", "second", "third"}));
    std::vector<double> pageNumbers;
    // The pages were added to the chapter titled "third", which is the last one once the chapters
    // are sorted.
    for (const Page *each : loaded->lastChapter()->sortedPages())
        pageNumbers.push_back(each->pageSortNumber());
    EXPECT_EQ(pageNumbers, (std::vector<double>{1.0, 2.0, 3.0}));
    std::vector<double> paragraphNumbers;
    for (const Paragraph *each : findObject<Page>(*context, pageID)->sortedParagraphs())
        paragraphNumbers.push_back(each->paragraphSortNumber());
    EXPECT_EQ(paragraphNumbers, (std::vector<double>{1.0, 2.0, 3.0}));
    std::vector<double> childNumbers;
    for (const Paragraph *each : findObject<Paragraph>(*context, paragraphID)->sortedChildren())
        childNumbers.push_back(each->paragraphSortNumber());
    EXPECT_EQ(childNumbers, (std::vector<double>{1.0, 2.0, 3.0}));

    // The renumbered baseline reaches the file with the next real change.
    loaded->setTitle(QStringLiteral("Edited"));
    // Setting the title gave the context a change to save, and the new numbers go along with it.
    saveAndReopen();
    EXPECT_EQ(sortNumbersOfChapters(findObject<Section>(*context, sectionID)), (std::vector<double>{1.0, 2.0, 3.0}));
}

TEST_F(Outline, numbersCountHiddenLevelsAndNeighboursStayInTheirContainer)
{
    Section *s1 = makeSection(1.0);
    Section *s2 = makeSection(2.0);
    Section *s3 = makeSection(3.0);
    // A hidden section still takes up a number, so s3 below stays number 3.
    s2->setHidden(true);
    Chapter *c11 = makeChapter(s1, 1.0);
    Chapter *c12 = makeChapter(s1, 2.0);
    Chapter *c21 = makeChapter(s2, 1.0);
    c12->setHidden(true);
    Page *p1 = makePage(c11, 1.0);
    Page *p2 = makePage(c11, 2.0);

    EXPECT_EQ(s1->number(), 1);
    EXPECT_EQ(s2->number(), 2);
    EXPECT_EQ(s3->number(), 3);
    EXPECT_EQ(c12->number(), 2);
    EXPECT_EQ(c21->number(), 1);
    EXPECT_EQ(p2->number(), 2);

    EXPECT_EQ(s1->previousSection(), nullptr);
    // Sibling navigation does not skip hidden objects: s2 is hidden and is still the neighbour of
    // s1 and of s3.
    EXPECT_EQ(s1->nextSection(), s2);
    EXPECT_EQ(s3->previousSection(), s2);
    EXPECT_EQ(s3->nextSection(), nullptr);
    EXPECT_EQ(c11->nextChapterInSection(), c12);
    // Another chapter exists in s2, but the search ends with the section, so the last chapter has
    // no next one.
    EXPECT_EQ(c12->nextChapterInSection(), nullptr);
    EXPECT_EQ(c21->previousChapterInSection(), nullptr);
    EXPECT_EQ(p1->previousPageInChapter(), nullptr);
    EXPECT_EQ(p1->nextPageInChapter(), p2);
    EXPECT_EQ(p2->nextPageInChapter(), nullptr);

    // Without an owning document a section has no neighbours and is number 1; a chapter without a section
    // and a page without a chapter are number 1 too.
    DocumentRegistry::reset();
    EXPECT_EQ(s3->previousSection(), nullptr);
    EXPECT_EQ(s3->number(), 1);
    c21->setSection(nullptr);
    EXPECT_EQ(c21->number(), 1);
    p2->setChapter(nullptr);
    EXPECT_EQ(p2->number(), 1);
}

TEST_F(Outline, readingOrderSkipsHiddenSectionsAndChaptersButKeepsTheirPages)
{
    Section *s1 = makeSection(1.0);
    Chapter *c11 = makeChapter(s1, 1.0);
    Page *p111 = makePage(c11, 1.0);
    Page *p112 = makePage(c11, 2.0);
    Chapter *c12 = makeChapter(s1, 2.0);
    c12->setHidden(true);
    Page *p121 = makePage(c12, 1.0);
    Section *s2 = makeSection(2.0);
    s2->setHidden(true);
    Chapter *c21 = makeChapter(s2, 1.0);
    Page *p211 = makePage(c21, 1.0);

    // TOC 1, s1 2, c11 3, p111 4, p112 5, (c12 hidden) p121 6, (s2 hidden) c21 7, p211 8.
    EXPECT_EQ(s1->pageNumber(), 2);
    EXPECT_EQ(c11->pageNumber(), 3);
    EXPECT_EQ(p112->pageNumber(), 5);
    // A hidden chapter or section has no place of its own and reports the last number counted
    // before it: c12 gives 5, like p112, and s2 gives 6, like p121.
    EXPECT_EQ(c12->pageNumber(), 5);
    EXPECT_EQ(p121->pageNumber(), 6);
    EXPECT_EQ(s2->pageNumber(), 6);
    EXPECT_EQ(c21->pageNumber(), 7);
    EXPECT_EQ(p211->pageNumber(), 8);

    EXPECT_EQ(tableOfContent->nextDisplayable(&pageController), s1);
    EXPECT_EQ(s1->previousDisplayable(&pageController), tableOfContent.get());
    // The step passes over the hidden c12 and lands on its page. In the same way p121 leads to c21
    // across the hidden s2.
    EXPECT_EQ(p112->nextDisplayable(&pageController), p121);
    EXPECT_EQ(p121->previousDisplayable(&pageController), p112);
    EXPECT_EQ(p121->nextDisplayable(&pageController), c21);
    EXPECT_EQ(c21->previousDisplayable(&pageController), p121);
    // p211 is last in the reading order, and stepping on from it does not wrap around.
    EXPECT_EQ(p211->nextDisplayable(&pageController), nullptr);
    EXPECT_EQ(p111->previousDisplayable(&pageController), c11);
}

TEST_F(Outline, pageNumbersAreReusedForTenSeconds)
{
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    // The clock reads the local variable by reference, so the test moves time forward by adding to
    // it and needs no waiting.
    VolatileBufferClock::setForTesting([&now] { return now; });

    Section *section = makeSection(1.0);
    Chapter *chapter = makeChapter(section, 1.0);
    Page *page = makePage(chapter, 2.0);
    // The table of contents is 1, the section 2 and the chapter 3, which makes the page 4.
    EXPECT_EQ(page->pageNumber(), 4);
    makePage(chapter, 1.0);
    now += std::chrono::seconds(5);
    // Another page now comes before this one, but the number worked out five seconds earlier is
    // still given.
    EXPECT_EQ(page->pageNumber(), 4);
    now += std::chrono::seconds(6);
    // Eleven seconds have passed since the number was computed, so it is counted again and
    // includes the new page. The read at five seconds did not extend the period, or only six
    // seconds would count here.
    EXPECT_EQ(page->pageNumber(), 5);

    // The installed function refers to a local variable of this test, so it has to be removed
    // before the test returns.
    VolatileBufferClock::setForTesting({});
}

TEST_F(Outline, deletingASectionIsOneUndoStepWithEverythingUnderIt)
{
    Section *keep = makeSection(1.0);
    Section *section = makeSection(2.0);
    Chapter *chapter = makeChapter(section, 1.0);
    Page *page = makePage(chapter, 1.0);
    Paragraph *paragraph = makeParagraph(page, 1.0);
    const QUuid paragraphID = paragraph->uuid();
    // Leaves the deletion as the only undo step, which the canUndo() check after the undo depends
    // on.
    ASSERT_TRUE(context->save().ok());
    undoManager.removeAllActions();

    int tocRebuilds = 0;
    QObject receiver;
    tableOfContent->onObjectDidChange(&receiver, [&tocRebuilds] { ++tocRebuilds; });
    undoManager.beginUndoGrouping();
    section->deleteSection();
    undoManager.setActionName(QStringLiteral("Delete Section"));
    undoManager.endUndoGrouping();

    // The deletion is done at once; the table of contents hears of it on the main queue.
    EXPECT_EQ(document->sortedSections(), (QList<Section *>{keep}));
    EXPECT_EQ(findObject<Paragraph>(*context, paragraphID), nullptr);
    // Nothing may have been heard yet. A rebuild counted before the queue is drained would mean
    // that the announcement ran inside the deletion.
    EXPECT_EQ(tocRebuilds, 0);
    drainMainQueue();
    // A section, a chapter, a page and a paragraph were deleted, yet the table of contents is told
    // once.
    EXPECT_EQ(tocRebuilds, 1);

    ASSERT_TRUE(undoManager.undo());
    // The comparison is by pointer: undo brings back the same objects, so pointers taken before
    // the deletion refer to them again.
    EXPECT_EQ(document->sortedSections(), (QList<Section *>{keep, section}));
    EXPECT_EQ(section->sortedChapters(), (QList<Chapter *>{chapter}));
    EXPECT_EQ(chapter->sortedPages(), (QList<Page *>{page}));
    EXPECT_EQ(findObject<Paragraph>(*context, paragraphID), paragraph);
    EXPECT_EQ(paragraph->page(), page);
    EXPECT_FALSE(undoManager.canUndo());

    ASSERT_TRUE(undoManager.redo());
    EXPECT_EQ(document->sortedSections(), (QList<Section *>{keep}));
    // Redo has to cascade like the first deletion, so the page two levels below the section must
    // be gone too.
    EXPECT_EQ(findObject<Page>(*context, page->uuid()), nullptr);
}

// The section hears a chapter leave and come back as it happens, and reads its chapters as they are then.
TEST_F(Outline, deletingAChapterAnnouncesTheSectionChange)
{
    Section *section = makeSection(1.0);
    Chapter *first = makeChapter(section, 1.0);
    Chapter *second = makeChapter(section, 2.0);
    makePage(second, 1.0);
    // Stores the number of chapters at each announcement. The length of the list shows how often
    // the section was heard, and its values show what a listener could read at that moment.
    QList<qsizetype> chaptersHeard;
    QObject receiver;
    section->onObjectDidChange(&receiver, [&] { chaptersHeard << section->sortedChapters().size(); });

    undoManager.beginUndoGrouping();
    second->deleteChapter();
    undoManager.endUndoGrouping();
    EXPECT_EQ(section->sortedChapters(), (QList<Chapter *>{first}));
    // One entry with the value 1: the section was announced once, and the deleted chapter was
    // already out of it. No drain of the main queue is needed here.
    EXPECT_EQ(chaptersHeard, QList<qsizetype>{1});

    chaptersHeard.clear();
    ASSERT_TRUE(undoManager.undo());
    // Undo also announces once, after the chapter is back in the section, so a listener already
    // reads two.
    EXPECT_EQ(chaptersHeard, QList<qsizetype>{2});
    EXPECT_EQ(section->sortedChapters(), (QList<Chapter *>{first, second}));
    // The page under the restored chapter has to return with it, not just the chapter itself.
    EXPECT_EQ(second->sortedPages().size(), 1);
}
