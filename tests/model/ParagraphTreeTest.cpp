/*
 * Builds small outlines of paragraphs, runs tree operations on them and compares the resulting
 * tree, written out as text, with an expected one. The fixture parses a string such as A(A1 A2) B
 * into a page of nested paragraphs, finds a paragraph by its title, and renders the page again
 * with each sort number after a colon. The tests share the fixture's context, undo manager and
 * defaults, so those that loop over cases delete their page before the next one. The commands that
 * insert a new paragraph defer their work to the main queue, which has to be drained before the
 * tree shows a result. Undo, redo, deletion notices, open and closed states, and a parent circle
 * are checked on the same kind of outline.
 */
#include "DocumentFixture.h"

#include "model/NewTextDefaults.h"
#include "model/Note.h"
#include "platform/MainQueue.h"
#include "support/MainQueueDrain.h"

#include <functional>

using namespace qw;
using namespace qw::test;

namespace {

using ParagraphTree = DocumentFixture;

// The attributes of a text that is one run over its whole length.
TextAttributes onlyRunOf(const AttributedString &text)
{
    const auto runs = text.runs();
    // The checks here are EXPECT and not ASSERT because a fatal check can only stand in a function
    // that returns void. The code therefore goes on with no runs at all, and the empty case gets
    // default values in place of front(), which is undefined on an empty container.
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs.empty() ? TextRange{} : runs.front().first, text.wholeRange());
    return runs.empty() ? TextAttributes{} : runs.front().second;
}

void expectNewParagraphText(const Paragraph *paragraph, const Font &font, const ParagraphStyle &style)
{
    EXPECT_EQ(paragraph->title(), QStringLiteral("Title"));
    const std::optional<AttributedString> text = paragraph->text();
    // A failure here leaves this helper before the text is dereferenced, but the test that called
    // it goes on.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->string(), QStringLiteral("Content"));
    const TextAttributes attributes = onlyRunOf(*text);
    // Comparing the whole key list also catches an attribute that nobody asked for, which the two
    // value checks below would miss.
    EXPECT_EQ(attributes.keys(), (QStringList{"font", "paragraphStyle"}));
    EXPECT_EQ(attributes.font(), font);
    EXPECT_EQ(attributes.paragraphStyle(), style);
}

} // namespace

// Levels and sibling indexes both count from 0. X reaches the top in two steps, X to A2 to A, so
// its level is 2, while A as a top-level paragraph has level 0 and is its own root.
TEST_F(ParagraphTree, rootNestingLevelAndSiblingIndexFollowTheTree)
{
    Page *page = pageWithOutline(QStringLiteral("A(A1 A2(X)) B"));
    Paragraph *a = paragraphTitled(QStringLiteral("A"));
    Paragraph *a2 = paragraphTitled(QStringLiteral("A2"));
    Paragraph *x = paragraphTitled(QStringLiteral("X"));
    Paragraph *b = paragraphTitled(QStringLiteral("B"));

    EXPECT_EQ(x->rootParagraph(), a);
    EXPECT_EQ(a->rootParagraph(), a);
    EXPECT_EQ(x->nestingLevel(), 2);
    EXPECT_EQ(a->nestingLevel(), 0);
    EXPECT_EQ(a2->siblingIndex(), 1);
    EXPECT_EQ(b->siblingIndex(), 1);
    EXPECT_EQ(x->siblingIndex(), 0);
    EXPECT_EQ(b->previousSibling(), a);
    EXPECT_EQ(a->previousSibling(), nullptr);
    EXPECT_TRUE(x->isDescendantOf(a));
    EXPECT_FALSE(a->isDescendantOf(x));

    // With neither page nor parent there are no siblings to count, so the index falls back to 0
    // and the paragraph is its own root.
    auto *loose = context->insert<Paragraph>(EntityName::paragraph);
    EXPECT_EQ(loose->siblingIndex(), 0);
    EXPECT_EQ(loose->rootParagraph(), loose);

    // A top-level paragraph that becomes the first sub-paragraph of a childless one leaves its page.
    b->insertChild(a, 0);
    // Only a top-level paragraph holds a page; a nested one belongs to it through its parent.
    EXPECT_EQ(a->page(), nullptr);
    EXPECT_EQ(a->parent(), b);
    // B keeps number 2 although it is now alone on the page: taking a paragraph out does not
    // renumber those that stay. A is numbered anew, as 1, among B's children.
    EXPECT_EQ(outlineOf(page), QStringLiteral("B:2(A:1(A1:1 A2:2(X:1)))"));
}

TEST_F(ParagraphTree, moveUpAndMoveDownPlaceTheParagraphAndRenumberItsNewSiblings)
{
    struct Case
    {
        const char *outline;
        const char *subject;
        std::function<void(Paragraph *)> operation;
        // Same notation as outline, with the sort number after each title, so one string checks
        // order, nesting and numbering together.
        const char *expected;
    };
    const auto moveUp = [](Paragraph *paragraph) { paragraph->moveUp(); };
    // The Move Down command: into the previous sibling, nothing for a first paragraph.
    const auto moveDown = [](Paragraph *paragraph) {
        // A first paragraph has no previous sibling to move into, so the outline has to stay as it
        // was, as in the case A B with subject A.
        if (Paragraph *previous = paragraph->previousSibling()) {
            EXPECT_TRUE(paragraph->moveIntoParagraph(previous));
        }
    };
    // Moving up places the paragraph behind its former parent and renumbers that level to whole
    // numbers. Moving down appends it after the target's last child: B goes behind A2 as 2 + 1 =
    // 3, and C keeps its 3 on the page. A top-level paragraph has no parent to leave, so moving B
    // up in A B changes nothing.
    const Case cases[] = {
        // C leaves B for the page, right after B (2.5), and the page is renumbered.
        {"A B(C) D", "C", moveUp, "A:1 B:2 C:3 D:4"},
        // Out of a sub-paragraph into the grandparent, between the former parent and its next sibling;
        // the moved paragraph keeps its own sub-paragraphs.
        {"A(B(G(G1)) E)", "G", moveUp, "A:1(B:1 G:2(G1:1) E:3)"},
        {"A(B C)", "C", moveUp, "A:1(B:1) C:2"},
        {"A B", "B", moveUp, "A:1 B:2"},
        // B becomes A's third sub-paragraph; the page is not renumbered.
        {"A(A1 A2) B C", "B", moveDown, "A:1(A1:1 A2:2 B:3) C:3"},
        {"A B(B1)", "B", moveDown, "A:1(B:1(B1:1))"},
        {"A B", "A", moveDown, "A:1 B:2"},
        {"A(A1 A2)", "A2", moveDown, "A:1(A1:1(A2:1))"},
    };
    for (const Case &each : cases) {
        // The std::string in the middle is what makes the concatenation compile, since two char
        // pointers cannot be added. The trace names the failing case.
        SCOPED_TRACE(each.outline + std::string(" / ") + each.subject);
        Page *page = pageWithOutline(QString::fromLatin1(each.outline));
        Paragraph *subject = paragraphTitled(QString::fromLatin1(each.subject));
        ASSERT_NE(subject, nullptr);
        each.operation(subject);
        EXPECT_EQ(outlineOf(page), QString::fromLatin1(each.expected));
        // A paragraph has a page exactly when it has no parent, so a move in either direction must
        // set or clear the page along with the parent.
        const bool topLevel = subject->parent() == nullptr;
        EXPECT_EQ(subject->page() == page, topLevel);
        // The cases reuse titles such as A and B, and the lookup goes by title alone, so
        // paragraphs left over from one case could be found by the next.
        ASSERT_TRUE(context->deleteObject(page).ok());
    }
}

TEST_F(ParagraphTree, aParagraphNeverBecomesItsOwnAncestor)
{
    Page *page = pageWithOutline(QStringLiteral("A(B(C)) D"));
    Paragraph *a = paragraphTitled(QStringLiteral("A"));
    Paragraph *b = paragraphTitled(QStringLiteral("B"));
    Paragraph *c = paragraphTitled(QStringLiteral("C"));
    const QString before = outlineOf(page);

    // Self, child and grandchild are tried in turn, so the refusal has to look through the whole
    // subtree and not just at direct children.
    EXPECT_FALSE(a->moveIntoParagraph(a));
    EXPECT_FALSE(a->moveIntoParagraph(b));
    EXPECT_FALSE(a->moveIntoParagraph(c));
    EXPECT_FALSE(b->moveIntoParagraph(nullptr));
    // The result of insertChild is not looked at here; that the call was refused shows in the
    // unchanged outline below.
    c->insertChild(a, 0);
    b->insertChild(b, 0);
    EXPECT_FALSE(a->setParent(c));
    EXPECT_FALSE(c->setParent(c));

    EXPECT_EQ(outlineOf(page), before);
    // The outline is read from the page downwards, so the links upwards are checked separately.
    EXPECT_EQ(c->rootParagraph(), a);
    EXPECT_EQ(a->page(), page);

    // Moving into an unrelated paragraph, or into a sibling's subtree, is allowed.
    EXPECT_TRUE(c->moveIntoParagraph(paragraphTitled(QStringLiteral("D"))));
    EXPECT_EQ(outlineOf(page), QStringLiteral("A:1(B:1) D:2(C:1)"));
}

TEST_F(ParagraphTree, walksStopOnACircleThatADamagedStoreBroughtIn)
{
    // The store keeps what a file says; a file may say that two paragraphs are each other's parent.
    pageWithOutline(QStringLiteral("A(B(C))"));
    Paragraph *a = paragraphTitled(QStringLiteral("A"));
    Paragraph *b = paragraphTitled(QStringLiteral("B"));
    Paragraph *c = paragraphTitled(QStringLiteral("C"));
    // Writing the relation by its name goes around setParent, which refuses such a parent. The
    // parents now run A to C to B to A, with no top.
    a->setRelatedObject(QStringLiteral("parent"), c);

    // A circle has no true depth, so the check asks for a lower bound and, above all, that the
    // walk returns.
    EXPECT_GE(b->nestingLevel(), 2);
    EXPECT_NE(c->rootParagraph(), nullptr);
    EXPECT_TRUE(a->isDescendantOf(b));
    ParagraphDisplayStates states;
    Paragraph::closeSubtree(a, states);
    // Three entries mean that A, B and C were each entered, and that the walk ended on coming back
    // to A.
    EXPECT_EQ(states.size(), 3);
    // Nothing is compared afterwards; the call only has to come to an end.
    b->expandAncestors(states);
    const TOCItem item = a->tocItem();
    ASSERT_TRUE(item.children.has_value());
    ASSERT_EQ(item.children->size(), 1u);
    EXPECT_EQ(item.children->front().children->front().name, QStringLiteral("C"));
    // C is A's parent by now, yet its item has no children: the nesting ends where A would appear
    // a second time.
    EXPECT_TRUE(item.children->front().children->front().children->empty());
}

TEST_F(ParagraphTree, aNewParagraphTakesTheDocumentsFontStyleAndRuledLines)
{
    DocumentDefaults &documentSettings = useDocumentSettings();
    const Font font(QStringLiteral("Serif"), 15, FontWeight::light, true);
    ParagraphStyle style;
    // Differs from the 1.2 used when no document is open, so a text built from that fallback would
    // fail the comparison.
    style.lineHeightMultiple = 1.7;
    style.firstLineHeadIndent = 9;
    documentSettings.setParagraphTextFont(font);
    documentSettings.setParagraphTextStyle(style);
    // Ruled lines are on when no document setting says otherwise, so only false proves that the
    // setting was read.
    documentSettings.setTextLines(false);
    Page *page = pageWithOutline(QString());

    Paragraph *top = createParagraphOnPage(page);
    ASSERT_NE(top, nullptr);
    expectNewParagraphText(top, font, style);
    EXPECT_FALSE(top->textLines());
    EXPECT_EQ(top->page(), page);
    EXPECT_DOUBLE_EQ(top->paragraphSortNumber(), 1.0);

    // A sub-paragraph follows its parent's ruled lines, not the document's.
    top->setTextLines(true);
    // The parent now says true and the document false, so the value found on the new paragraph
    // tells which of the two it came from.
    Paragraph *sub = createSubParagraph(top);
    ASSERT_NE(sub, nullptr);
    expectNewParagraphText(sub, font, style);
    EXPECT_TRUE(sub->textLines());
    EXPECT_EQ(sub->parent(), top);
    EXPECT_EQ(sub->page(), nullptr);

    // Stored and read back through the attributed-string transformer.
    const QUuid subID = sub->uuid();
    saveAndReopen();
    // The paragraph is looked up again by its uuid in the reopened context, so the check reads
    // what was stored and not the object made above.
    expectNewParagraphText(findObject<Paragraph>(*context, subID), font, style);
}

TEST_F(ParagraphTree, aNewParagraphWithoutAnOpenDocumentTakesTheFallbacks)
{
    Page *page = pageWithOutline(QString());
    DocumentRegistry::reset();

    Paragraph *paragraph = createParagraphOnPage(page);
    // With no document registered the font still comes from the application, but the style is the
    // built-in default with a line height of 1.2, not the application's style.
    ParagraphStyle fallbackStyle = ParagraphStyle::defaultStyle();
    fallbackStyle.lineHeightMultiple = 1.2;
    expectNewParagraphText(paragraph, applicationDefaults->paragraphTextFont(), fallbackStyle);
    EXPECT_TRUE(paragraph->textLines());

    // An open document without settings takes the application's font and style, and ruled lines.
    DocumentRegistry::registerDocument(document.get());
    Paragraph *another = createParagraphOnPage(page);
    expectNewParagraphText(another, applicationDefaults->paragraphTextFont(), applicationDefaults->paragraphTextStyle());
    EXPECT_TRUE(another->textLines());

    Paragraph unattached;
    // A missing page and a parent that is in no context both give null instead of a paragraph.
    EXPECT_EQ(createParagraphOnPage(nullptr), nullptr);
    EXPECT_EQ(createSubParagraph(&unattached), nullptr);
}

TEST_F(ParagraphTree, newParagraphAndNewSubParagraphRunLaterAsOneNamedUndoStep)
{
    struct Case
    {
        const char *outline;
        const char *target;
        // Chooses the command: true inserts a child at the end of the target's children, false a
        // sibling right after the target.
        bool subParagraph;
        const char *expected;
        const char *actionName;
    };
    // A new sibling takes the middle between its neighbours, (2 + 3) / 2 = 2.5 and (1 + 2) / 2 =
    // 1.5, or the last number plus 1 at the end. A first child gets 1. The existing siblings keep
    // their numbers, unlike after a move up.
    const Case cases[] = {
        {"A B C", "B", false, "A:1 B:2 Title:2.5 C:3", "New Paragraph"},
        {"A B", "B", false, "A:1 B:2 Title:3", "New Paragraph"},
        {"A(A1 A2)", "A1", false, "A:1(A1:1 Title:1.5 A2:2)", "New Paragraph"},
        {"A(A1 A2)", "A", true, "A:1(A1:1 A2:2 Title:3)", "New Sub-Paragraph"},
        {"A", "A", true, "A:1(Title:1)", "New Sub-Paragraph"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.outline + std::string(" / ") + each.target);
        Page *page = pageWithOutline(QString::fromLatin1(each.outline));
        const QString before = outlineOf(page);
        Paragraph *target = paragraphTitled(QString::fromLatin1(each.target));
        ASSERT_NE(target, nullptr);
        // Building the outline may have registered steps of its own. Without clearing them, the
        // check below that a single undo empties the stack would mean nothing.
        undoManager.removeAllActions();
        int ownerChanges = 0;
        QObject receiver;
        // The owner is whatever gains the new child: the target itself for a sub-paragraph,
        // otherwise the target's parent, or the page for a top-level target. The casts give the
        // branches one common type.
        Displayable *owner = each.subParagraph ? static_cast<Displayable *>(target)
                             : target->parent() ? static_cast<Displayable *>(target->parent())
                                                : static_cast<Displayable *>(page);
        owner->onObjectDidChange(&receiver, [&ownerChanges] { ++ownerChanges; });

        if (each.subParagraph)
            target->insertSubParagraph();
        else
            target->insertParagraphAfter();
        EXPECT_EQ(outlineOf(page), before) << "the work waits for the main queue";
        drainMainQueue();
        EXPECT_EQ(outlineOf(page), QString::fromLatin1(each.expected));
        // At least one notice is required; how many a single insertion sends is left open.
        EXPECT_GE(ownerChanges, 1);
        EXPECT_EQ(undoManager.undoActionName(), QString::fromLatin1(each.actionName));

        ASSERT_TRUE(undoManager.undo());
        EXPECT_EQ(outlineOf(page), before);
        // Nothing is left after one undo, so the insertion with its title, text and number was
        // registered as one step.
        EXPECT_FALSE(undoManager.canUndo());
        ASSERT_TRUE(undoManager.redo());
        EXPECT_EQ(outlineOf(page), QString::fromLatin1(each.expected));
        ASSERT_TRUE(context->deleteObject(page).ok());
    }
}

TEST_F(ParagraphTree, undoingANewParagraphLeavesTheEditOfTheCommandsOwnEventAlone)
{
    // As in the application: every event's registrations are grouped into one step of their own.
    undoManager.setGroupsByEvent(true);
    Page *page = pageWithOutline(QStringLiteral("A B"));
    // Lets the events of building the outline end before their steps are thrown away, so that they
    // cannot mix with the edit below.
    drainMainQueue();
    undoManager.removeAllActions();
    Paragraph *a = paragraphTitled(QStringLiteral("A"));

    // The title edit and the command share one event, but the insertion itself runs in a later one
    // and so gets its own group. The first undo takes away the new paragraph, the second brings
    // back the title A.
    a->setTitle(QStringLiteral("Edited"));
    a->insertParagraphAfter();
    drainMainQueue();
    EXPECT_EQ(outlineOf(page), QStringLiteral("Edited:1 Title:1.5 B:2"));
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("New Paragraph"));

    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(outlineOf(page), QStringLiteral("Edited:1 B:2"));
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(outlineOf(page), QStringLiteral("A:1 B:2"));
}

TEST_F(ParagraphTree, aNewParagraphWithoutUndoManagerIsMadeAllTheSame)
{
    Page *page = pageWithOutline(QStringLiteral("A"));
    context->setUndoManager(nullptr);
    paragraphTitled(QStringLiteral("A"))->insertParagraphAfter();
    drainMainQueue();
    EXPECT_EQ(outlineOf(page), QStringLiteral("A:1 Title:2"));

    // A paragraph in no context schedules nothing.
    const int pending = MainQueue::pendingCount();
    Paragraph unattached;
    unattached.insertParagraphAfter();
    unattached.insertSubParagraph();
    // Compared with the count taken before the calls, so work already waiting in the queue does
    // not matter.
    EXPECT_EQ(MainQueue::pendingCount(), pending);
}

TEST_F(ParagraphTree, displayStatesOpenAncestorsAndCloseOrOpenWholeSubtrees)
{
    pageWithOutline(QStringLiteral("A(B(C(D)) E) F"));
    Paragraph *a = paragraphTitled(QStringLiteral("A"));
    Paragraph *b = paragraphTitled(QStringLiteral("B"));
    Paragraph *c = paragraphTitled(QStringLiteral("C"));
    Paragraph *d = paragraphTitled(QStringLiteral("D"));
    Paragraph *e = paragraphTitled(QStringLiteral("E"));

    // B starts out closed, to show that expanding overwrites an existing entry. D gets no entry
    // itself, since only its ancestors are opened.
    ParagraphDisplayStates states{{b->uuid(), false}};
    d->expandAncestors(states);
    EXPECT_EQ(states, (ParagraphDisplayStates{{a->uuid(), true}, {b->uuid(), true}, {c->uuid(), true}}));

    states.insert(d->uuid(), false);
    Paragraph::closeSubtree(a, states);
    // The default of true makes a paragraph without an entry fail, so each of the five must have
    // been closed explicitly.
    for (const Paragraph *each : {a, b, c, d, e})
        EXPECT_FALSE(states.value(each->uuid(), true)) << each->title().toStdString();
    EXPECT_FALSE(states.contains(paragraphTitled(QStringLiteral("F"))->uuid()));
    Paragraph::openSubtree(b, states);
    // Opening B's subtree reaches down to C and D, but neither up to A nor across to its sibling
    // E.
    EXPECT_FALSE(states.value(a->uuid()));
    EXPECT_TRUE(states.value(b->uuid()) && states.value(c->uuid()) && states.value(d->uuid()));
    EXPECT_FALSE(states.value(e->uuid()));
}

TEST_F(ParagraphTree, tocItemsNestTheSubParagraphsInOrder)
{
    pageWithOutline(QStringLiteral("A(A2 A1)"));
    Paragraph *a = paragraphTitled(QStringLiteral("A"));
    Paragraph *a1 = paragraphTitled(QStringLiteral("A1"));
    // Moves A1 ahead of A2, which has number 1, so the items must follow the sort numbers and not
    // the order of creation.
    a1->setParagraphSortNumber(0.5);
    a1->setValue(QStringLiteral("title"), QVariant());

    const TOCItem item = a->tocItem();
    EXPECT_EQ(item.displayedObject, static_cast<Displayable *>(a));
    EXPECT_EQ(item.name, QStringLiteral("A"));
    ASSERT_TRUE(item.children.has_value());
    ASSERT_EQ(item.children->size(), 2u);
    // A title without a value gives an empty name; a null and an empty QString compare equal here.
    EXPECT_EQ((*item.children)[0].name, QString());
    EXPECT_EQ((*item.children)[0].displayedObject, static_cast<Displayable *>(a1));
    EXPECT_EQ((*item.children)[1].name, QStringLiteral("A2"));
    // A paragraph without sub-paragraphs has a list that is present but empty, which is different
    // from having no list.
    ASSERT_TRUE((*item.children)[1].children.has_value());
    EXPECT_TRUE((*item.children)[1].children->empty());
}

TEST_F(ParagraphTree, deletingAParagraphAnnouncesItThenItsSubParagraphsAndItsNote)
{
    pageWithOutline(QStringLiteral("P(C1(G) C2) Q"));
    Paragraph *p = paragraphTitled(QStringLiteral("P"));
    Paragraph *c1 = paragraphTitled(QStringLiteral("C1"));
    Paragraph *c2 = paragraphTitled(QStringLiteral("C2"));
    Paragraph *g = paragraphTitled(QStringLiteral("G"));
    Note *note = createNoteForParagraph(p);
    ChangeRecorder paragraphs(context.get(), &DocumentChanges::paragraphWillBeDeleted);
    ChangeRecorder notes(context.get(), &DocumentChanges::noteWillBeDeleted);

    // The explicit group makes the deletion, with all it takes along, the one step that is undone
    // and redone below.
    undoManager.beginUndoGrouping();
    ASSERT_TRUE(context->deleteObject(p).ok());
    undoManager.endUndoGrouping();
    // The order goes level by level: both children come before the grandchild G, where a
    // depth-first walk would give P, C1, G, C2. Q lies outside the subtree and is not announced.
    EXPECT_EQ(paragraphs.objects, (std::vector<const void *>{p, c1, c2, g}));
    EXPECT_EQ(notes.objects, (std::vector<const void *>{note}));

    // Redoing the deletion announces it again, in the same order.
    ASSERT_TRUE(undoManager.undo());
    // Drops the notices of the first deletion, so that the comparison below sees those of the redo
    // alone. It compares addresses, so the same objects have to come back.
    paragraphs.objects.clear();
    ASSERT_TRUE(undoManager.redo());
    EXPECT_EQ(paragraphs.objects, (std::vector<const void *>{p, c1, c2, g}));
}
