/*
 * Checks that dropping one title line on another reorders the outline, level by level. It starts
 * with the plain functions that turn a pointer height into a position and a position into a
 * landing index, goes on to the functions that move pages, chapters, sections and paragraphs, and
 * ends with the delegate and the widget that feeds it drag events. The fixtures build on one
 * another, and each empties the undo history once its objects exist, so a later undo check sees
 * just what the test did. A drop through the delegate moves nothing until the main queue runs, so
 * those tests drain it before they look at the order.
 */
#include "StructureFixture.h"

#include "structure/StructureDropDelegate.h"
#include "structure/StructureDropTarget.h"
#include "model/DocumentRegistry.h"
#include "platform/ErrorPresenter.h"
#include "text/ItemPasteAndDrop.h"
#include "support/ReadOnlyDocumentStandIn.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>

using namespace qw;

namespace {

TEST(DropPosition, PointerInTheUpperHalfOfTheTitleIsAbove)
{
    struct Case
    {
        double y;
        double height;
        DropPosition expected;
    };
    // The comparison with half the height is strict: at height 10 a pointer at 4 is above, while
    // 5, exactly the middle, is already below. With height 0 the middle is 0, so 0 gives below and
    // -3 gives above.
    const Case cases[] = {{4, 10, DropPosition::above}, {5, 10, DropPosition::below}, {9, 10, DropPosition::below},
                          {0, 0, DropPosition::below},  {-3, 0, DropPosition::above}};
    for (const Case &c : cases)
        EXPECT_EQ(dropPositionAt(c.y, c.height), c.expected) << c.y << " of " << c.height;

    // Raw values come from outside the enum, so a number that is no position must give an empty
    // optional and not a made-up position.
    EXPECT_EQ(dropPositionFromRawValue(1), DropPosition::above);
    EXPECT_EQ(dropPositionFromRawValue(2), DropPosition::below);
    EXPECT_FALSE(dropPositionFromRawValue(3).has_value());
    EXPECT_FALSE(dropPositionFromRawValue(-1).has_value());
}

// The landing index counts the siblings without the dropped object, so a tie of sort numbers between
// the dropped object and the target never puts it on the wrong side.
TEST(DropLandingIndex, CountsTheSiblingsWithoutTheDroppedObject)
{
    // Objects are told apart by address. All four ints hold 0, so a comparison by value would
    // confuse them and fail here.
    int a = 0, b = 0, c = 0, stranger = 0;
    const QList<int *> siblings{&a, &b, &c};
    // Without a the list is b, c. The target c is then at index 1, so above gives 1 and below
    // gives 2; counting a as well would give 2 and 3.
    EXPECT_EQ(dropLandingIndex(siblings, &a, &c, DropPosition::above), 1);
    EXPECT_EQ(dropLandingIndex(siblings, &a, &c, DropPosition::below), 2);
    // Taking out c, which stands after the target, shifts nothing: a stays at 0.
    EXPECT_EQ(dropLandingIndex(siblings, &c, &a, DropPosition::above), 0);
    // An object from another parent is not in the list, so nothing is taken out and b keeps index
    // 1. The next line shows that none lands after the target, as below does.
    EXPECT_EQ(dropLandingIndex(siblings, &stranger, &b, DropPosition::above), 1);
    EXPECT_EQ(dropLandingIndex(siblings, &stranger, &b, DropPosition::none), 2);
    EXPECT_EQ(dropLandingIndex(siblings, &b, &stranger, DropPosition::below), 1); // target not listed: 0 + 1
}

// Three pages A, B and C in one chapter, in that order, with an empty undo history.
class StructureDropTest : public StructureDocumentTest
{
protected:
    void SetUp() override
    {
        StructureDocumentTest::SetUp();
        pageA = page();
        pageA->setTitle(QStringLiteral("A"));
        pageB = pageNamed(chapter(), QStringLiteral("B"), 2.0);
        pageC = pageNamed(chapter(), QStringLiteral("C"), 3.0);
        startRecording();
    }

    QStringList pageOrder(Chapter *of) const { return titles(of->sortedPages()); }

    Page *pageA = nullptr;
    Page *pageB = nullptr;
    Page *pageC = nullptr;
};

// The return value tells whether the order changed. A drop that leaves the page where it is gives
// false, and the sort numbers must still be 1, 2, 3.
TEST_F(StructureDropTest, PagesLandDirectlyAboveOrBelowTheTargetAndAreRenumbered)
{
    struct Case
    {
        const char *dropped;
        const char *target;
        DropPosition position;
        QStringList expected;
        bool moved;
    };
    const Case cases[] = {
        {"A", "C", DropPosition::above, {"B", "A", "C"}, true},
        {"C", "A", DropPosition::above, {"C", "A", "B"}, true},
        {"A", "C", DropPosition::below, {"B", "C", "A"}, true},
        {"A", "B", DropPosition::above, {"A", "B", "C"}, false}, // already there
        {"B", "B", DropPosition::below, {"A", "B", "C"}, false}, // its own line
        {"B", "A", DropPosition::none, {"A", "B", "C"}, false},  // none counts as below
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.dropped) + " on " + c.target);
        QHash<QString, Page *> pages{{"A", pageA}, {"B", pageB}, {"C", pageC}};
        EXPECT_EQ(moveDroppedPage(pages.value(c.dropped), pages.value(c.target), c.position), c.moved);
        EXPECT_EQ(pageOrder(chapter()), c.expected);
        QList<double> numbers;
        for (Page *page : chapter()->sortedPages())
            numbers << page->pageSortNumber();
        // After a move the siblings carry whole numbers by place, not a fraction squeezed between
        // two neighbours.
        EXPECT_EQ(numbers, (QList<double>{1.0, 2.0, 3.0}));
        // back to A, B, C for the next case
        moveDroppedPage(pageA, pageB, DropPosition::above);
        // Two moves are enough for each order the cases leave: B, C, A and B, A, C are mended by
        // putting A above B, and C, A, B by putting C below B.
        moveDroppedPage(pageC, pageB, DropPosition::below);
    }
}

// A page from another chapter that ties with the target's sort number still lands on the side asked for;
// both chapters are renumbered and announce a change.
TEST_F(StructureDropTest, APageMovedToAnotherChapterRenumbersBothChapters)
{
    Chapter *other = chapterNamed(section(), QStringLiteral("Other"), 2.0);
    Page *y1 = pageNamed(other, QStringLiteral("Y1"), 1.0);
    pageNamed(other, QStringLiteral("Y2"), 2.0);
    // Building the second chapter is cleared from the history and its pending changes are
    // processed before the counters below are connected, so they count what the drop causes.
    startRecording();
    int oldAnnouncements = 0;
    int newAnnouncements = 0;
    QObject receiver;
    chapter()->onObjectDidChange(&receiver, [&] { ++oldAnnouncements; });
    other->onObjectDidChange(&receiver, [&] { ++newAnnouncements; });

    // B lands at index 1, between Y1 and Y2. Sorting by the old numbers alone could not decide
    // between B and Y2, as both hold 2.0.
    EXPECT_TRUE(moveDroppedPage(pageB, y1, DropPosition::below)); // B has 2.0, as Y2 has
    EXPECT_EQ(pageOrder(other), (QStringList{"Y1", "B", "Y2"}));
    EXPECT_EQ(pageOrder(chapter()), (QStringList{"A", "C"}));
    EXPECT_EQ(pageC->pageSortNumber(), 2.0);
    EXPECT_EQ(pageB->chapter(), other);
    // At least one announcement is asked for, not an exact number, because one move may change a
    // chapter in more than one way.
    EXPECT_GE(oldAnnouncements, 1);
    EXPECT_GE(newAnnouncements, 1);
}

TEST_F(StructureDropTest, AChapterMovedToAnotherSectionRenumbersBothSections)
{
    Chapter *second = chapterNamed(section(), QStringLiteral("Second"), 2.0);
    chapterNamed(section(), QStringLiteral("Third"), 3.0);
    Section *other = qw::test::insertSection(context(), 9.0);
    Chapter *target = chapterNamed(other, QStringLiteral("Target"), 5.0);
    startRecording();

    // The numbers in the new section are assigned afresh by place: Second takes index 0, so Target
    // goes from 5.0 to 2.0 although nothing stood before it until now.
    EXPECT_TRUE(moveDroppedChapter(second, target, DropPosition::above));
    EXPECT_EQ(titles(other->sortedChapters()), (QStringList{"Second", "Target"}));
    EXPECT_EQ(target->chapterSortNumber(), 2.0);
    const QList<Chapter *> left = section()->sortedChapters();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[1]->chapterSortNumber(), 2.0); // "Third" closes the gap
}

TEST_F(StructureDropTest, SectionsMoveAmongTheDocumentsSections)
{
    Section *first = section();
    first->setTitle(QStringLiteral("First"));
    Section *second = qw::test::insertSection(context(), 2.0);
    second->setTitle(QStringLiteral("Second"));
    startRecording();
    EXPECT_TRUE(moveDroppedSection(second, first, DropPosition::above));
    EXPECT_EQ(titles(document->sortedSections()), (QStringList{"Second", "First"}));
}

// Adds a chain three levels deep on page A (Top, Child, Grandchild) and two top-level paragraphs
// on page C, so that drops can cross both levels and pages.
class ParagraphDropTest : public StructureDropTest
{
protected:
    void SetUp() override
    {
        StructureDropTest::SetUp();
        top = pageA->firstParagraph();
        top->setTitle(QStringLiteral("Top"));
        child = subParagraphNamed(top, QStringLiteral("Child"), 1.0);
        grandchild = subParagraphNamed(child, QStringLiteral("Grandchild"), 1.0);
        elsewhere = pageC->firstParagraph();
        // Page C may already have a first paragraph. It is reused if so, which leaves exactly one
        // paragraph known to stand before Second.
        if (!elsewhere)
            elsewhere = paragraphNamed(pageC, QStringLiteral("Elsewhere"), 1.0);
        secondOnC = paragraphNamed(pageC, QStringLiteral("Second"), 2.0);
        startRecording();
    }

    Paragraph *top = nullptr;
    Paragraph *child = nullptr;
    Paragraph *grandchild = nullptr;
    Paragraph *elsewhere = nullptr;
    Paragraph *secondOnC = nullptr;
};

// A paragraph dropped into its own subtree would become its own ancestor: refused, nothing changes.
TEST_F(ParagraphDropTest, AParagraphIsNeverDroppedIntoItsOwnSubtree)
{
    // Top itself is among the targets: a drop on its own line is refused just as one on a
    // descendant is.
    for (Paragraph *target : {child, grandchild, top}) {
        for (DropPosition position : {DropPosition::above, DropPosition::below}) {
            EXPECT_FALSE(moveDroppedParagraph(top, target, position));
            EXPECT_EQ(top->page(), pageA);
            EXPECT_EQ(top->parent(), nullptr);
            EXPECT_EQ(grandchild->parent(), child);
        }
    }
    // A refused drop must not leave an empty step that the user would have to undo.
    EXPECT_FALSE(undoManager.canUndo());
}

// A top-level paragraph dropped below a sub-paragraph on another page becomes a sub-paragraph of that
// one's parent, with its own subtree, and the old page's paragraphs close the gap.
TEST_F(ParagraphDropTest, ATopLevelParagraphDroppedBelowASubParagraphJoinsItsParent)
{
    Paragraph *sub = subParagraphNamed(elsewhere, QStringLiteral("Sub"), 1.0);
    Paragraph *after = subParagraphNamed(elsewhere, QStringLiteral("After"), 2.0);
    // Numbered 3.0 on purpose. Once Top has left, Stays is the only paragraph and must read 1.0,
    // which shows renumbering by place and not by subtracting one.
    Paragraph *stays = paragraphNamed(pageA, QStringLiteral("Stays"), 3.0);
    startRecording();

    EXPECT_TRUE(moveDroppedParagraph(top, sub, DropPosition::below));
    // A paragraph hangs either on a page or on a parent paragraph. Joining a parent therefore
    // clears the page, and only the moved paragraph's own link changes: Child and Grandchild keep
    // theirs.
    EXPECT_EQ(top->page(), nullptr);
    EXPECT_EQ(top->parent(), elsewhere);
    EXPECT_EQ(titles(elsewhere->sortedChildren()), (QStringList{"Sub", "Top", "After"}));
    // Top lands at index 1, directly below Sub, which pushes After from 2.0 to 3.0.
    EXPECT_EQ(after->paragraphSortNumber(), 3.0);
    EXPECT_EQ(grandchild->parent(), child);
    EXPECT_EQ(child->parent(), top);
    EXPECT_EQ(titles(pageA->sortedParagraphs()), (QStringList{"Stays"}));
    EXPECT_EQ(stays->paragraphSortNumber(), 1.0);
}

TEST_F(ParagraphDropTest, ASubParagraphDroppedOnATopLevelParagraphBecomesTopLevel)
{
    // The reverse of joining a parent: the page is set and the parent cleared. The siblings on
    // page C are elsewhere and Second, so above Second means index 1.
    EXPECT_TRUE(moveDroppedParagraph(grandchild, secondOnC, DropPosition::above));
    EXPECT_EQ(grandchild->page(), pageC);
    EXPECT_EQ(grandchild->parent(), nullptr);
    EXPECT_EQ(titles(pageC->sortedParagraphs()).indexOf("Grandchild"), 1);
    EXPECT_TRUE(child->children().isEmpty());
}

// The delegate: its type check, the position it keeps, and a drop that moves as one named undo step
// on the main queue.
// Keeps the errors a drop shows instead of showing them.
class DropErrorRecorder : public ErrorPresenter
{
public:
    void presentError(const Error &error, const std::optional<QString> &) override { errors.push_back(error); }
    std::vector<Error> errors;
};

// Gives the delegate a position to write to and routes its alerts into a list the tests can read.
class DropDelegateTest : public StructureDropTest
{
protected:
    void SetUp() override
    {
        StructureDropTest::SetUp();
        ItemPasteAndDrop::setErrorPresenter(&shownErrors);
    }
    void TearDown() override
    {
        // The presenter is held by pointer and lives in this fixture, so it is unset before the
        // fixture is destroyed; otherwise a later test could reach a dead object.
        ItemPasteAndDrop::setErrorPresenter(nullptr);
        StructureDropTest::TearDown();
    }

    // The line is 20 high, so its middle is at 10: pointers at 3 or 4 mean above and 15 means
    // below. The binding reads and writes the fixture's position, so delegates made by separate
    // calls share it, and the fixture must outlive them.
    PageViewDropDelegate delegateFor(Page *target)
    {
        return PageViewDropDelegate(target, 20.0, Binding<DropPosition>([this] { return position; },
                                                                        [this](DropPosition p) { position = p; }));
    }

    // Runs `body` and gives what it wrote to standard output.
    static QString standardOutputOf(const std::function<void()> &body)
    {
        std::fflush(stdout);
        char *buffer = nullptr;
        std::size_t size = 0;
        // The stream allocates the buffer itself and updates the pointer and size when flushed or
        // closed. Swapping the stdout pointer catches what is written through that stream, not
        // what goes straight to the file descriptor.
        FILE *capture = open_memstream(&buffer, &size);
        FILE *saved = stdout;
        stdout = capture;
        body();
        std::fflush(stdout);
        stdout = saved;
        // Closing comes before reading, as it settles the buffer and its size. The buffer then
        // belongs to the caller, who frees it once the text has been copied into the string.
        std::fclose(capture);
        QString text = QString::fromUtf8(buffer, static_cast<qsizetype>(size));
        std::free(buffer);
        return text;
    }

    DropPosition position = DropPosition::none;
    DropErrorRecorder shownErrors;
};

TEST_F(DropDelegateTest, ADropMovesOnTheMainQueueAsOneNamedUndoStep)
{
    const PageViewDropDelegate delegate = delegateFor(pageC);
    const auto data = StructurePasteboard::mimeData(*pageA);
    EXPECT_TRUE(delegate.validateDrop(*data));
    delegate.dropEntered(3);
    EXPECT_EQ(position, DropPosition::above);
    delegate.dropUpdated(15);
    EXPECT_EQ(position, DropPosition::below);

    // True means the drop was accepted, not that it has moved anything: the order is still
    // unchanged on the next line and changes when the queue is drained.
    EXPECT_TRUE(delegate.performDrop(*data));
    EXPECT_EQ(pageOrder(chapter()), (QStringList{"A", "B", "C"})); // not yet
    qw::test::drainMainQueue();
    EXPECT_EQ(pageOrder(chapter()), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(position, DropPosition::none);
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Move Page"));

    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(pageOrder(chapter()), (QStringList{"A", "B", "C"}));
    // One undo restored the order and nothing is left to undo, so the move and its renumbering
    // form a single step.
    EXPECT_FALSE(undoManager.canUndo());
}

// Data of another level is refused outright; data that names nothing of this document (a forged or
// malformed URI, another level's object under the page type, an object of another document) is
// reported on standard output and moves nothing.
TEST_F(DropDelegateTest, ForeignOrForgedDataMovesNothing)
{
    const PageViewDropDelegate delegate = delegateFor(pageC);
    EXPECT_FALSE(delegate.validateDrop(*StructurePasteboard::mimeData(*chapter())));
    // Set beforehand to tell two outcomes apart: data of the wrong type leaves the position alone,
    // while the page-typed data below resets it to none even though nothing moves.
    position = DropPosition::above;
    EXPECT_FALSE(delegate.performDrop(*StructurePasteboard::mimeData(*chapter())));
    EXPECT_EQ(position, DropPosition::above);

    QByteArray chapterURI = StructurePasteboard::itemProviderData(*chapter());
    QByteArray otherKey = StructurePasteboard::itemProviderData(*pageA);
    // Keeps the URI of a real page up to its last slash and swaps the key after it. The length 99
    // reaches past the end and is cut to what is there, so the whole tail is replaced.
    otherKey.replace(otherKey.lastIndexOf('/') + 1, 99, "999999");
    const QByteArray forged[] = {"x-coredata://nothing/Page/p1", "not a uri \x01\xff", chapterURI, otherKey,
                                 QByteArray(5000, 'a')};
    for (const QByteArray &bytes : forged) {
        QMimeData data;
        // Each sample is filed under the page type, so it passes the type check and fails only
        // when the object is looked up.
        data.setData(Page::typeIdentifier(), bytes);
        const QString output = standardOutputOf([&] {
            EXPECT_TRUE(delegate.performDrop(data));
            // Drained inside the captured body, so that output written by the queued work is
            // caught too.
            qw::test::drainMainQueue();
        });
        EXPECT_TRUE(output.startsWith(QStringLiteral("Dropped page object could not be generated. Reason: ")))
            << output.toStdString();
        EXPECT_EQ(pageOrder(chapter()), (QStringList{"A", "B", "C"}));
        EXPECT_EQ(position, DropPosition::none);
    }
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_TRUE(shownErrors.errors.empty()) << "only data of another document is told in an alert";
}

// A page dragged from another document's window is reported as data naming nothing here, and an alert
// says that structure moves only within its document.
TEST_F(DropDelegateTest, APageOfAnotherDocumentIsNotFoundInThisOneAndTheUserIsTold)
{
    // Here delegate is the fixture's inherited member, which opens and closes documents. Several
    // other tests hide it behind a local drop delegate of the same name.
    qw::QuirewrightDocument *other = delegate.newDocument(place(QStringLiteral("Other")));
    ASSERT_NE(other, nullptr);
    qw::test::drainMainQueue();
    Page *foreignPage = firstSection(*other)->firstChapter()->firstPage();
    const QString output = standardOutputOf([&] {
        // The foreign page has the right type, so the drop is accepted, and its failure shows only
        // in the output and the alert.
        EXPECT_TRUE(delegateFor(pageC).performDrop(*StructurePasteboard::mimeData(*foreignPage)));
        qw::test::drainMainQueue();
    });
    EXPECT_EQ(output.trimmed(), QStringLiteral("Dropped page object could not be generated. Reason: The object could "
                                               "not be found in the document store."));
    // Exactly one alert, whereas forged data gives none: the two cases print the same kind of
    // message but only this one is told to the user.
    ASSERT_EQ(shownErrors.errors.size(), 1u);
    EXPECT_EQ(shownErrors.errors.front().localizedDescription,
              QStringLiteral("What was dropped belongs to another document. Sections, chapters, pages, paragraphs and "
                             "the items in their text move only within their own document."));
    EXPECT_EQ(foreignPage->chapter(), firstSection(*other)->firstChapter());
    EXPECT_TRUE(delegate.closeDocument(other));
}

// A document whose package cannot be written.
// A read-only document's title lines take no drop: no drop line, and nothing moves.
TEST_F(DropDelegateTest, AReadOnlyDocumentTakesNoDrop)
{
    {
        const qw::test::ReadOnlyDocumentStandIn readOnly(document);
        const PageViewDropDelegate delegate = delegateFor(pageC);
        const auto data = StructurePasteboard::mimeData(*pageA);
        EXPECT_FALSE(delegate.validateDrop(*data));
        // Refused at once with false, unlike data that names nothing here, which is accepted and
        // fails later.
        EXPECT_FALSE(delegate.performDrop(*data));
        qw::test::drainMainQueue();
    }
    EXPECT_EQ(pageOrder(chapter()), (QStringList{"A", "B", "C"}));
    EXPECT_FALSE(undoManager.canUndo());
}

// The widget side: synthetic drag events over a title line set its position from the pointer and
// drop through the delegate.
TEST_F(DropDelegateTest, ATitleLineTakesDragEventsThroughItsDelegate)
{
    QWidget line;
    line.resize(200, 20);
    // The line gets a function that builds the delegate, not a delegate. State survives between
    // events because the binding keeps the position in the fixture.
    StructureDropTarget::attach<Page>(&line, [this] { return delegateFor(pageC); });
    EXPECT_TRUE(line.acceptDrops());
    const auto data = StructurePasteboard::mimeData(*pageA);

    // The events only borrow the mime data, so data and chapterData must stay alive until the last
    // event is sent. sendEvent delivers directly, without a shown window or a running event loop.
    QDragEnterEvent enter(QPoint(10, 4), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&line, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(position, DropPosition::above);

    const auto chapterData = StructurePasteboard::mimeData(*chapter());
    // At y 15 an accepted move would switch the position to below. It stays above, so refused data
    // does not touch it.
    QDragMoveEvent refused(QPoint(10, 15), Qt::MoveAction, chapterData.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&line, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(position, DropPosition::above);

    // Dropped at y 4 of 20, so above C: A leaves the front and lands between B and C.
    QDropEvent drop(QPointF(10, 4), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&line, &drop);
    EXPECT_TRUE(drop.isAccepted());
    qw::test::drainMainQueue();
    EXPECT_EQ(pageOrder(chapter()), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(position, DropPosition::none);
}

} // namespace
