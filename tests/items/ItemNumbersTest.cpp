/*
 * Checks the numbers, chapters and pages that items get from their place in the document, and the
 * ordering beneath them. The fixture builds a small document with seven placed figures and a loose
 * one, and readingOrder() is the sequence the tests compare against. Most of the tests read a
 * number, change something such as a sort number, an index or the set of items, and read again, so
 * places kept in ItemLists must not go stale. The last test covers the shortening of legends and
 * needs no document.
 */
#include "ItemsFixture.h"

#include "items/DocumentOrder.h"
#include "items/ItemLists.h"
#include "items/ItemNumbers.h"
#include "items/TextHolder.h"
#include "model/DocumentChanges.h"
#include "model/Figure.h"
#include "model/settings/DocumentDefaults.h"

namespace qw::test {
namespace {

// Two chapters; the first has two pages. On its first page, paragraph P1 has a side note and a
// sub-paragraph, and P2 follows.
class ItemNumbersTest : public ItemsFixture
{
protected:
    // The base class sets up first, as the rest builds on what it provides.
    void SetUp() override
    {
        ItemsFixture::SetUp();
        chapterA = makeChapter(1.0, 1.0);
        chapterB = context->insert<Chapter>(EntityName::chapter);
        chapterB->setChapterSortNumber(2.0);
        // Both chapters share a section, so their sort numbers decide which comes first.
        chapterB->setSection(chapterA->section());
        Page *page1 = makePage(chapterA, 1.0);
        Page *page2 = makePage(chapterA, 2.0);
        Page *page3 = makePage(chapterB, 1.0);
        p1 = makeParagraph(page1, 1.0);
        p2 = makeParagraph(page1, 2.0);
        Paragraph *sub = makeSubParagraph(p1, 1.0);
        Note *note = makeNote(p1);

        // Made out of order on purpose.
        onPage3 = figure(TextHolder(makeParagraph(page3, 1.0)), 0);
        inP2 = figure(TextHolder(p2), 0);
        inSub = figure(TextHolder(sub), 0);
        inNote = figure(TextHolder(note), 0);
        // Index 5 is attached before index 1, so an order by creation would put these two the
        // wrong way round.
        inP1Late = figure(TextHolder(p1), 5);
        inP1Early = figure(TextHolder(p1), 1);
        // The high index 9 must not matter, since the page counts before the position in the text.
        onPage2 = figure(TextHolder(makeParagraph(page2, 1.0)), 9);
        // This paragraph is never put on a page, so its figure has no place in the document.
        loose = figure(TextHolder(context->insert<Paragraph>(EntityName::paragraph)), 0);
    }

    Figure *figure(const TextHolder &holder, qint64 index) { return holder.attachFigure(nullptr, index); }

    // Items in a paragraph's own text come first, by index, then those of its side note, then
    // those of its sub-paragraph. After that come the next paragraph, the next page and the next
    // chapter, which gives the numbers 1 to 7.
    QList<Figure *> readingOrder() const { return {inP1Early, inP1Late, inNote, inSub, inP2, onPage2, onPage3}; }

    Chapter *chapterA = nullptr;
    Chapter *chapterB = nullptr;
    Paragraph *p1 = nullptr;
    Paragraph *p2 = nullptr;
    Figure *onPage3 = nullptr, *inP2 = nullptr, *inSub = nullptr, *inNote = nullptr, *inP1Late = nullptr,
           *inP1Early = nullptr, *onPage2 = nullptr, *loose = nullptr;
};

TEST_F(ItemNumbersTest, NumbersReadDownThePages)
{
    // Numbers start at 1, which leaves 0 to mean that an item has no place.
    qint64 expected = 1;
    for (Figure *item : readingOrder())
        EXPECT_EQ(ItemNumbers::number(item), expected++);
    EXPECT_EQ(ItemNumbers::number(loose), 0);
    EXPECT_EQ(ItemNumbers::numberInDocument(loose), 0);
}

TEST_F(ItemNumbersTest, NumbersPerChapter)
{
    // The count now restarts in each chapter: onPage3 drops from 7 to 1, while onPage2, the last
    // in the first chapter, stays at 6.
    defaults->setParagraphItemCountPerChapter(true);
    EXPECT_EQ(ItemNumbers::number(onPage3), 1);
    EXPECT_EQ(ItemNumbers::number(onPage2), 6);
    EXPECT_EQ(ItemNumbers::number(loose), 0);
    EXPECT_EQ(sortedFigures(chapterA), readingOrder().mid(0, 6));
    EXPECT_EQ(sortedFigures(chapterB), QList<Figure *>({onPage3}));
    // The note is tied to its paragraph, so its chapter has to be found through P1.
    EXPECT_EQ(ItemNumbers::chapter(inNote), chapterA);
    EXPECT_EQ(ItemNumbers::chapter(loose), nullptr);
}

TEST_F(ItemNumbersTest, PageNumbers)
{
    // The page is P1's for both the sub-paragraph and the side note.
    EXPECT_EQ(ItemNumbers::pageNumber(inSub), p1->page()->pageNumber());
    EXPECT_EQ(ItemNumbers::pageNumber(inNote), p1->page()->pageNumber());
    EXPECT_GT(ItemNumbers::pageNumber(onPage3), ItemNumbers::pageNumber(onPage2));
    EXPECT_EQ(ItemNumbers::pageNumber(loose), 0);
    // A note without a paragraph leads to no page, so the answer is 0 as for a loose paragraph.
    Figure *inLoneNote = figure(TextHolder(context->insert<Note>(EntityName::note)), 0);
    EXPECT_EQ(ItemNumbers::pageNumber(inLoneNote), 0);
}

TEST_F(ItemNumbersTest, TheOrderIsStrictWeakWithUnplacedItemsLast)
{
    QList<Figure *> all = readingOrder();
    all.append(loose);
    // A second unplaced figure makes the loops also compare two items that both lack a place.
    all.append(figure(TextHolder(context->insert<Paragraph>(EntityName::paragraph)), 3));
    // Sorting relies on these two rules: no item precedes itself, and no two items precede each
    // other. Both directions may be false, which is how a tie looks.
    for (Figure *a : all) {
        EXPECT_FALSE(DocumentOrder::paragraphItemPrecedes(a, a));
        for (Figure *b : all)
            EXPECT_FALSE(DocumentOrder::paragraphItemPrecedes(a, b) && DocumentOrder::paragraphItemPrecedes(b, a));
    }
    for (Figure *placed : readingOrder()) {
        EXPECT_TRUE(DocumentOrder::paragraphItemPrecedes(placed, loose));
        EXPECT_FALSE(DocumentOrder::paragraphItemPrecedes(loose, placed));
    }
    // The loose figure starts in front and has to end up behind the seven placed ones, so the
    // first seven must equal the reading order.
    QList<Figure *> shuffled = {loose, onPage3, inSub, inP1Late, onPage2, inNote, inP2, inP1Early};
    DocumentOrder().sort(shuffled);
    EXPECT_EQ(shuffled.mid(0, 7), readingOrder());
    // The new figure has the same paragraph and index as inP1Early. A comparison that answered
    // true for a tie would break the strict order.
    EXPECT_FALSE(DocumentOrder::paragraphItemPrecedes(figure(TextHolder(p1), 1), inP1Early)) << "equal places";
}

TEST_F(ItemNumbersTest, ListsFollowMovesWithoutNotifications)
{
    // Two figures in P1's text, one in its note and one in its sub-paragraph come before it.
    EXPECT_EQ(ItemNumbers::number(inP2), 5);
    // 0.5 is below P1's 1.0, so P2 moves to the front of the page.
    p2->setParagraphSortNumber(0.5);
    EXPECT_EQ(ItemNumbers::number(inP2), 1);
    // Index 10 is now behind inP1Late's 5, so the order starts with inP2, inP1Late, inP1Early.
    inP1Early->setCharacterIndex(10);
    EXPECT_EQ(ItemNumbers::number(inP1Early), 3);
    // 5.0 puts the first page behind the second, whose sort number is 2.0, so the second page's
    // figure leads.
    p1->page()->setPageSortNumber(5.0);
    EXPECT_EQ(ItemNumbers::number(onPage2), 1);
}

// The places kept between reads follow items deleted and added, in the document and per chapter, and
// count the items placed in the document.
TEST_F(ItemNumbersTest, KeptPlacesFollowItemsDeletedAndAdded)
{
    ItemLists *lists = ItemLists::of(context.get());
    // Reading a number first makes sure there are places to go stale before the deletion below.
    EXPECT_EQ(ItemNumbers::number(onPage3), 7);
    // Eight figures exist, but the loose one is not counted.
    EXPECT_EQ(lists->documentItemCount(ParagraphItemKind::figure), 7);
    ASSERT_TRUE(context->deleteObject(inP1Early).ok());
    EXPECT_EQ(ItemNumbers::number(onPage3), 6);
    EXPECT_EQ(lists->documentItemCount(ParagraphItemKind::figure), 6);
    // Index 0 is ahead of inP1Late's 5, so the new figure takes number 1 and pushes the others
    // back by one.
    Figure *added = figure(TextHolder(p1), 0);
    EXPECT_EQ(ItemNumbers::number(added), 1);
    EXPECT_EQ(ItemNumbers::number(onPage3), 7);

    defaults->setParagraphItemCountPerChapter(true);
    EXPECT_EQ(ItemNumbers::number(onPage2), 6);
    ASSERT_TRUE(context->deleteObject(inSub).ok());
    // One figure fewer in the first chapter moves onPage2 from 6 to 5 and must leave the second
    // chapter's count alone.
    EXPECT_EQ(ItemNumbers::number(onPage2), 5);
    EXPECT_EQ(ItemNumbers::number(onPage3), 1);
}

// The places are kept through writes that reorder nothing (the frames the figures of an opening page
// record), and follow an item whose deletion is undone.
TEST_F(ItemNumbersTest, KeptPlacesLastThroughWritesAndFollowARestoredItem)
{
    EXPECT_EQ(ItemNumbers::number(onPage3), 7);
    // Neither an origin nor a legend takes part in the order, so the numbers have to read the same
    // afterwards.
    inP2->setOrigin(QPointF(40, 60));
    inP1Early->setLegend(QStringLiteral("A cell"));
    EXPECT_EQ(ItemNumbers::number(onPage3), 7);
    EXPECT_EQ(ItemNumbers::number(inP2), 5);

    // The group makes the deletion one step that a single undo reverses.
    undoManager.beginUndoGrouping();
    ASSERT_TRUE(context->deleteObject(inP1Early).ok());
    undoManager.endUndoGrouping();
    EXPECT_EQ(ItemNumbers::number(onPage3), 6);
    ASSERT_TRUE(undoManager.undo());
    // The numbers are read right after undo, without draining the main queue, so they must already
    // be correct then.
    EXPECT_EQ(ItemNumbers::number(inP1Early), 1);
    EXPECT_EQ(ItemNumbers::number(onPage3), 7);
}

TEST_F(ItemNumbersTest, ItemChangesDropOnlyTheirKindAndContext)
{
    ItemLists *lists = ItemLists::of(context.get());
    // The lists of each kind are requested up front, so that a list missing later was dropped and
    // not simply never built.
    for (ParagraphItemKind kind : ParagraphItem::allKinds())
        lists->documentItems(kind);
    // A second context on the same model: its signal must not reach the lists of the fixture's
    // context.
    ObjectContext other(DocumentModel::shared());
    emit DocumentChanges::of(&other)->figuresChanged();
    EXPECT_TRUE(lists->holdsLists(ParagraphItemKind::figure));
    emit DocumentChanges::of(context.get())->figuresChanged();
    EXPECT_FALSE(lists->holdsLists(ParagraphItemKind::figure));
    EXPECT_TRUE(lists->holdsLists(ParagraphItemKind::movie));
    emit DocumentChanges::of(context.get())->fileReferencesChanged();
    EXPECT_FALSE(lists->holdsLists(ParagraphItemKind::fileReference));
}

TEST_F(ItemNumbersTest, ChapterListsOfAChapterWithoutContextAreEmpty)
{
    // This local context hides the fixture's figure of the same name.
    ObjectContext loose(DocumentModel::shared());
    auto *chapter = loose.insert<Chapter>(EntityName::chapter);
    // The chapter's pointer is still used after the deletion, so sortedFigures() has to answer
    // with an empty list for such a chapter.
    ASSERT_TRUE(loose.deleteObject(chapter).ok());
    EXPECT_TRUE(sortedFigures(chapter).isEmpty());
    // The other way to be empty: a live chapter that holds no table.
    EXPECT_TRUE(sortedTables(chapterB).isEmpty());
}

TEST(ShortLegend, CutsByUserPerceivedCharacters)
{
    // Fifty characters are the longest legend left whole. With 51, the first 47 and three dots
    // make 50 again.
    const QString fifty(50, QLatin1Char('x'));
    EXPECT_EQ(ItemNumbers::shortLegend(fifty), fifty);
    EXPECT_EQ(ItemNumbers::shortLegend(fifty + QLatin1Char('y')), QString(47, QLatin1Char('x')) + QStringLiteral("..."));
    EXPECT_EQ(ItemNumbers::shortLegend(QString()), QString());
    // \r and \n each become a space, so a \r\n pair leaves two.
    EXPECT_EQ(ItemNumbers::shortLegend(QStringLiteral("a\r\nb")), QStringLiteral("a  b"));

    // An e with a combining accent is two code units but one character. Fifty of them are 100
    // units and must still pass uncut.
    const QString accented = QStringLiteral("e\u0301");
    EXPECT_EQ(ItemNumbers::shortLegend(accented.repeated(50)), accented.repeated(50));
    EXPECT_EQ(ItemNumbers::shortLegend(accented.repeated(51)), accented.repeated(47) + QStringLiteral("..."));
    // Three emoji held together by joiners take 8 UTF-16 units and count as one character. A cut
    // by units could split the group and leave a broken one before the dots.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    EXPECT_EQ(ItemNumbers::shortLegend(family.repeated(60)), family.repeated(47) + QStringLiteral("..."));
}

} // namespace
} // namespace qw::test
