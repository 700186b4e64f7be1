/*
 * Covers the functions that add sections, chapters and pages: the default content they create, the
 * sort number they choose, and how they behave under undo. A new object takes its place from the
 * two neighbours passed in, where null means that there is none on that side. Creating a section
 * fills in the levels below it, down to one paragraph. The functions open no undo step for the
 * caller to rely on; the last test puts a group around each of them and expects a single step.
 */
#include "DocumentFixture.h"

#include "model/LinkTarget.h"
#include "model/Note.h"

#include <functional>

using namespace qw;
using namespace qw::test;

namespace {

using OutlineCreation = DocumentFixture;

// The helpers return plain doubles that the tests compare exactly. This works because values such
// as 0.5, 1.5 and 2.5 have an exact binary form.
std::vector<double> sectionNumbers(const OwningDocument &document)
{
    std::vector<double> numbers;
    for (const Section *section : document.sortedSections())
        numbers.push_back(section->sectionSortNumber());
    return numbers;
}

std::vector<double> chapterNumbers(const Section *section)
{
    std::vector<double> numbers;
    for (const Chapter *chapter : section->sortedChapters())
        numbers.push_back(chapter->chapterSortNumber());
    return numbers;
}

std::vector<double> pageNumbers(const Chapter *chapter)
{
    std::vector<double> numbers;
    for (const Page *page : chapter->sortedPages())
        numbers.push_back(page->pageSortNumber());
    return numbers;
}

// The chain every new section starts with: one chapter, one page, one top-level paragraph, all titled
// "Title" and all at sort number 1.0.
void expectFirstChildrenDownToAParagraph(const Section *section)
{
    // The size is asserted before the first child is read, so a missing child ends the helper
    // before a null pointer is used.
    ASSERT_EQ(section->chapters().size(), 1);
    const Chapter *chapter = section->firstChapter();
    EXPECT_EQ(chapter->title(), QStringLiteral("Title"));
    EXPECT_DOUBLE_EQ(chapter->chapterSortNumber(), 1.0);
    EXPECT_EQ(chapter->number(), 1);
    ASSERT_EQ(chapter->pages().size(), 1);
    const Page *page = chapter->firstPage();
    EXPECT_EQ(page->title(), QStringLiteral("Title"));
    EXPECT_DOUBLE_EQ(page->pageSortNumber(), 1.0);
    ASSERT_EQ(page->paragraphs().size(), 1);
    const Paragraph *paragraph = page->firstParagraph();
    EXPECT_EQ(paragraph->title(), QStringLiteral("Title"));
    EXPECT_EQ(paragraph->text().value_or(AttributedString()).string(), QStringLiteral("Content"));
    EXPECT_DOUBLE_EQ(paragraph->paragraphSortNumber(), 1.0);
    EXPECT_TRUE(paragraph->children().isEmpty());
}

} // namespace

TEST_F(OutlineCreation, aNewSectionInAnEmptyDocumentHoldsAChapterAPageAndAParagraph)
{
    // With no neighbour on either side the sort number starts at 1.0.
    Section *section = createSection(document.get(), nullptr, nullptr);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->title(), QStringLiteral("Title"));
    EXPECT_DOUBLE_EQ(section->sectionSortNumber(), 1.0);
    EXPECT_EQ(section->number(), 1);
    expectFirstChildrenDownToAParagraph(section);

    EXPECT_EQ(createSection(nullptr, nullptr, nullptr), nullptr);
    // A document that has no context gives null, just like no document at all. The section and
    // chapter below are built without a context and are refused in the same way.
    OwningDocument withoutContext;
    EXPECT_EQ(createSection(&withoutContext, nullptr, nullptr), nullptr);
    Section unattached;
    EXPECT_EQ(createChapter(&unattached, nullptr, nullptr), nullptr);
    Chapter unattachedChapter;
    EXPECT_EQ(createPage(&unattachedChapter, nullptr, nullptr), nullptr);
}

TEST_F(OutlineCreation, newSectionsChaptersAndPagesTakeTheMidpointOfTheirNeighbours)
{
    Section *first = makeSection(1.0);
    Section *second = makeSection(2.0);
    // The new section lies between 1.0 and 2.0, so it gets (1.0 + 2.0) / 2 = 1.5 and the others
    // keep their numbers.
    first->insertSectionAfter();
    EXPECT_EQ(sectionNumbers(*document), (std::vector<double>{1.0, 1.5, 2.0}));
    // Nothing follows the section at 2.0, so the new one gets 2.0 + 1 = 3.0.
    second->newSection();
    EXPECT_EQ(sectionNumbers(*document), (std::vector<double>{1.0, 1.5, 2.0, 3.0}));
    expectFirstChildrenDownToAParagraph(document->sortedSections().constLast());

    Chapter *c1 = makeChapter(first, 1.0);
    Chapter *c2 = makeChapter(first, 2.0);
    c1->newChapter();
    c2->newChapter();
    EXPECT_EQ(chapterNumbers(first), (std::vector<double>{1.0, 1.5, 2.0, 3.0}));
    // With only a following neighbour the number is half of it: 1.0 gives 0.5.
    EXPECT_EQ(createChapter(first, nullptr, c1)->chapterSortNumber(), 0.5);

    Page *p2 = makePage(c1, 2.0);
    Page *p3 = makePage(c1, 3.0);
    // Between 2.0 and 3.0 this gives 2.5, and after 3.0 the next call gives 4.0. The first page is
    // at 2.0 and stays there, so gaps are not closed on creation.
    Page *between = createPage(c1, p2, p3);
    Page *last = createPage(c1, p3, nullptr);
    EXPECT_EQ(pageNumbers(c1), (std::vector<double>{2.0, 2.5, 3.0, 4.0}));
    EXPECT_EQ(createPage(c2, nullptr, nullptr)->pageSortNumber(), 1.0);
    for (const Page *page : {between, last}) {
        EXPECT_EQ(page->title(), QStringLiteral("Title"));
        EXPECT_EQ(page->paragraphs().size(), 1);
        EXPECT_EQ(page->sortedParagraphs().value(0)->paragraphSortNumber(), 1.0);
    }

    // Without an owning document a section makes nothing; a chapter without a section neither.
    DocumentRegistry::reset();
    EXPECT_EQ(first->insertSectionAfter(), nullptr);
    // This chapter has no section to add a sibling to, so newChapter() must leave the total below
    // unchanged.
    Chapter *orphan = makeChapter(nullptr, 1.0);
    orphan->newChapter();
    Result<QList<Chapter *>> chapters = context->fetch<Chapter>(Chapter::fetchRequest());
    ASSERT_TRUE(chapters.ok());
    EXPECT_EQ(chapters->size(), 8); // five in the first section, one in each new section, and the orphan
}

TEST_F(OutlineCreation, eachCreationIsOneUndoStepOfItsCaller)
{
    Section *existing = makeSection(1.0);
    Chapter *chapter = makeChapter(existing, 1.0);
    Paragraph *paragraph = makeParagraph(makePage(chapter, 1.0), 1.0);
    // Saving and then emptying the undo stack keeps the setup out of it, so the creation is the
    // one thing left to undo.
    ASSERT_TRUE(context->save().ok());
    undoManager.removeAllActions();

    const std::function<void()> creations[] = {
        [&] { existing->insertSectionAfter(); },
        [&] { chapter->newChapter(); },
        [&] { createPage(chapter, nullptr, nullptr); },
        [&] { createNoteForParagraph(paragraph); },
        [&] { createLinkTarget(paragraph, 0, QStringLiteral("anchor")); },
    };
    // Gives one total per entity in a fixed order, so a leftover child object shows up as well as
    // a leftover parent. A failed fetch counts as -1.
    auto counts = [this] {
        auto count = [this](const QString &entity) {
            Result<QList<ManagedObject *>> objects = context->fetch(FetchRequest(entity));
            return objects ? objects->size() : -1;
        };
        return std::vector<qsizetype>{count(EntityName::section), count(EntityName::chapter), count(EntityName::page),
                                      count(EntityName::paragraph), count(EntityName::note),
                                      count(EntityName::linkTarget)};
    };
    for (const auto &create : creations) {
        // Counted again in every round, because the redo at the end of a round leaves its objects
        // in place.
        const std::vector<qsizetype> before = counts();
        undoManager.beginUndoGrouping();
        create();
        undoManager.setActionName(QStringLiteral("New"));
        undoManager.endUndoGrouping();
        const std::vector<qsizetype> after = counts();
        // Without this check a creation that did nothing would also match the counts after the
        // undo.
        ASSERT_NE(after, before);

        ASSERT_TRUE(undoManager.undo());
        EXPECT_EQ(counts(), before);
        // Nothing else may remain on the stack; a second step would mean that the creation had
        // registered work outside the group.
        EXPECT_FALSE(undoManager.canUndo());
        ASSERT_TRUE(undoManager.redo());
        EXPECT_EQ(counts(), after);
        // The redo put the step back on the undo stack. If it stayed there, canUndo() would be
        // true after the undo of the next round.
        undoManager.removeAllActions();
    }
}
