/*
 * Checks that undo and redo bring back objects with their values, links and order, and which
 * changes leave no undo step. The fixture saves a small tree of chapters through a context tied to
 * one undo manager, then empties the undo stack and the hook log, so a test starts with nothing to
 * undo. Changes made inside step form one undo group, which the test then undoes and redoes while
 * comparing the live objects. Some tests also save and reopen the file to compare what was stored.
 */
#include "StoreTestModel.h"

#include "platform/UndoManager.h"
#include "support/TemporaryFolder.h"

using namespace qw;
using namespace storetest;

namespace {

// A book with chapters A, B, C (ordered); B has sub-chapters B1 and B2 and a note; all saved.
class UndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context = openContext(folder.filePath("contents.qwrsq"));
        context->setUndoManager(&undo);
        // With automatic grouping off, step decides where a group begins and ends.
        undo.setGroupsByEvent(false);
        book = context->insert<Book>("Book");
        // Linking from the chapter's side also fills the book's ordered list, so the order of this
        // loop becomes the chapter order.
        for (const char *title : {"A", "B", "C"})
            add(title)->setRelatedObject("book", book);
        for (const char *title : {"B1", "B2"})
            chapter("B")->addRelatedObject("children", add(title));
        note = context->insert("Note");
        note->setValue("body", "remember");
        chapter("B")->setRelatedObject("note", note);
        chapter("B")->setValue("text", QByteArray("rich text of B"));
        EXPECT_TRUE(context->save().ok());
        // The undo manager was attached before the inserts, so they registered steps; without
        // this, canUndo() would be true before a test has done anything.
        undo.removeAllActions();
        hookLog().clear();
    }
    Chapter *add(const QString &title)
    {
        auto *created = context->insert<Chapter>("Chapter");
        created->setTitle(title);
        return created;
    }
    // Fetches anew at each call and returns the first match, so titles must be unique. Unsaved
    // changes count: a renamed chapter is found under its new title only, and a deleted one gives
    // null.
    ManagedObject *chapter(const QString &title) const
    {
        for (ManagedObject *object : fetchAll(*context, "Chapter")) {
            if (object->value("title") == title)
                return object;
        }
        return nullptr;
    }
    // An ASSERT that fails inside the body leaves only the lambda, so the group is still closed
    // and the test goes on after the call.
    template<typename Body>
    void step(Body body)
    {
        undo.beginUndoGrouping();
        body();
        undo.endUndoGrouping();
    }
    // The old context is destroyed before the file is opened again, so what is read next comes
    // from the file. That also drops its undo steps. book and note are not set again and must not
    // be used afterwards.
    void reopen()
    {
        context.reset();
        context = openContext(folder.filePath("contents.qwrsq"));
        context->setUndoManager(&undo);
    }

    // Members are destroyed in reverse order: the context goes first, while the undo manager it is
    // tied to still exists and before the folder with its file is removed.
    TemporaryFolder folder;
    UndoManager undo;
    std::unique_ptr<ObjectContext> context;
    Book *book = nullptr;
    ManagedObject *note = nullptr;
};

TEST_F(UndoTest, UndoingACascadeDeleteRestoresTheSameObjectsWithValuesLinksAndOrder)
{
    // The pointers are taken before the deletion because undo has to revive these same objects,
    // not make equal ones.
    ManagedObject *b = chapter("B");
    ManagedObject *b1 = chapter("B1");
    const QUuid uuid = b->value("uuid").toUuid();
    const ObjectID id = b->objectID();
    step([&] { ASSERT_TRUE(context->deleteObject(b).ok()); });
    EXPECT_EQ(hookLog(), QStringList({"B", "B1", "B2"})); // every cascaded object, parents first
    // The note is deleted by the cascade too, but has no class with a hook and so is missing from
    // the log.
    EXPECT_TRUE(note->isDeleted());
    EXPECT_TRUE(b1->isDeleted());
    EXPECT_EQ(titles(book->relatedObjects("chapters")), QStringList({"A", "C"}));

    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(chapter("B"), b);
    EXPECT_EQ(b->objectID(), id);
    EXPECT_EQ(b->value("uuid").toUuid(), uuid);
    EXPECT_EQ(b->value("text").toByteArray(), "rich text of B");
    EXPECT_EQ(b->value("trashName").toString(), "B.trashed"); // the hook's own write stays
    EXPECT_EQ(titles(book->relatedObjects("chapters")), QStringList({"A", "B", "C"}));
    EXPECT_EQ(b->relatedObject("book"), book);
    EXPECT_EQ(titles(b->relatedObjects("children")), QStringList({"B1", "B2"}));
    EXPECT_EQ(b1->relatedObject("parent"), b);
    EXPECT_EQ(b->relatedObject("note"), note);
    EXPECT_EQ(note->relatedObject("chapter"), b);
    EXPECT_EQ(note->value("body").toString(), "remember");

    // Cleared so that only the lines of the redo are compared; these carry the replay mark because
    // the hook is told that the deletion is repeated.
    hookLog().clear();
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(hookLog(), QStringList({"B (replay)", "B1 (replay)", "B2 (replay)"}));
    EXPECT_TRUE(b->isDeleted());
    EXPECT_EQ(titles(book->relatedObjects("chapters")), QStringList({"A", "C"}));

    // Saved while deleted, brought back, saved again: the rows come back whole.
    ASSERT_TRUE(context->save().ok());
    // The save above removed the rows, so this undo revives objects the file no longer holds, and
    // the next save has to write them in full again.
    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(context->save().ok());
    reopen();
    ManagedObject *loaded = chapter("B");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->value("uuid").toUuid(), uuid);
    EXPECT_EQ(loaded->value("text").toByteArray(), "rich text of B");
    EXPECT_EQ(titles(loaded->relatedObject("book")->relatedObjects("chapters")), QStringList({"A", "B", "C"}));
    EXPECT_EQ(titles(loaded->relatedObjects("children")), QStringList({"B1", "B2"}));
    EXPECT_EQ(loaded->relatedObject("note")->value("body").toString(), "remember");
}

TEST_F(UndoTest, UndoingAnInsertDeletesAndRedoBringsItBack)
{
    Chapter *d = nullptr;
    // Insertion and link share one group, so a single undo takes back both.
    step([&] {
        d = add("D");
        d->setRelatedObject("book", book);
    });
    EXPECT_EQ(titles(book->relatedObjects("chapters")), QStringList({"A", "B", "C", "D"}));
    ASSERT_TRUE(undo.undo());
    EXPECT_TRUE(d->isDeleted());
    EXPECT_EQ(titles(book->relatedObjects("chapters")), QStringList({"A", "B", "C"}));
    // The chapter was never saved, so once its insertion is undone there is nothing left to write.
    // After the redo it counts as inserted again.
    EXPECT_FALSE(d->hasChanges());
    ASSERT_TRUE(undo.redo());
    EXPECT_FALSE(d->isDeleted());
    EXPECT_EQ(d->relatedObject("book"), book);
    EXPECT_EQ(titles(book->relatedObjects("chapters")), QStringList({"A", "B", "C", "D"}));
    EXPECT_TRUE(d->isInserted());
}

TEST_F(UndoTest, AttributeRelationshipAndMoveChangesUndoInOneStep)
{
    ManagedObject *a = chapter("A");
    ManagedObject *c = chapter("C");
    step([&] {
        a->setValue("title", "A2");
        // Moves index 2 to index 0: A, B, C becomes C, A, B, which reads C, A2, B with the new
        // title.
        book->moveRelatedObject("chapters", 2, 0);
        // parent holds one chapter, so adding B1 to C also takes it away from B; undo has to
        // restore both sides.
        c->addRelatedObject("children", chapter("B1"));
        // The will and did calls around the primitive write make it undoable, unlike the bare
        // primitive write in the next test.
        a->willChangeValue("sortNumber");
        a->setPrimitiveValue("sortNumber", 9.0);
        a->didChangeValue("sortNumber");
    });
    EXPECT_EQ(titles(book->relatedObjects("chapters")), QStringList({"C", "A2", "B"}));
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(titles(book->relatedObjects("chapters")), QStringList({"A", "B", "C"}));
    EXPECT_EQ(a->value("sortNumber").toDouble(), 0.0);
    EXPECT_EQ(titles(chapter("B")->relatedObjects("children")), QStringList({"B1", "B2"}));
    EXPECT_EQ(c->relatedObjectCount("children"), 0);
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(titles(book->relatedObjects("chapters")), QStringList({"C", "A2", "B"}));
    EXPECT_EQ(a->value("sortNumber").toDouble(), 9.0);
    EXPECT_EQ(chapter("B1")->relatedObject("parent"), c);
}

TEST_F(UndoTest, PrimitiveWritesAndPausedRegistrationAreNotUndoSteps)
{
    ManagedObject *a = chapter("A");
    a->setPrimitiveValue("title", "quiet");
    {
        // Registration is paused until the end of this block.
        ObjectContext::UndoRegistrationPause pause(context.get());
        a->setValue("sortNumber", 5.0);
    }
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(context->hasChanges()); // still saved
    ASSERT_TRUE(context->save().ok());
    reopen();
    EXPECT_EQ(chapter("quiet")->value("sortNumber").toDouble(), 5.0);
}

TEST_F(UndoTest, DenyRefusesTheWholeDeletion)
{
    ManagedObject *shelf = context->insert("Shelf");
    // The Deny rule applies only while the shelf holds a book, so this link is what makes the
    // deletion fail.
    book->setRelatedObject("shelf", shelf);
    const Status denied = context->deleteObject(shelf);
    ASSERT_FALSE(denied.ok());
    EXPECT_EQ(denied.error().domain, kStoreErrorDomain);
    EXPECT_EQ(denied.error().code, int(StoreErrorCode::DeleteDenied));
    EXPECT_FALSE(shelf->isDeleted());
    EXPECT_EQ(book->relatedObject("shelf"), shelf);
    // Deleting the shelf together with its books (here: after them) is allowed.
    ASSERT_TRUE(context->deleteObject(book).ok());
    // With its only book deleted, the shelf no longer has anything that denies the deletion.
    EXPECT_TRUE(context->deleteObject(shelf).ok());
}

TEST_F(UndoTest, DestroyingTheContextDropsItsUndoSteps)
{
    step([&] { chapter("A")->setValue("title", "A2"); });
    ASSERT_TRUE(undo.canUndo());
    // The undo manager outlives the context, so steps left in it would refer to objects that are
    // gone.
    context.reset();
    EXPECT_FALSE(undo.canUndo());
}

} // namespace
