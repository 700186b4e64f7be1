/*
 * Checks an object context over a store file, using a small model of books, chapters, shelves and
 * notes. Objects are inserted, related, edited and deleted in memory, then saved, and a context
 * reopened on the same path shows what reached the file. Within one opening the tests hold on to
 * object pointers; after reopening they fetch the objects again. Other tests watch the signals of
 * an object's change notifier and of the context, or attach an undo manager, to pin down when a
 * change counts, is announced and can be undone.
 */
#include "StoreTestModel.h"

#include "platform/UndoManager.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cmath>
#include <functional>

using namespace qw;
using namespace storetest;

namespace {

// The fixture opens a context on a file in its folder before each test. folder is declared ahead
// of context, so the context is destroyed first, while the folder is still there.
class ObjectContextTest : public ::testing::Test
{
protected:
    void SetUp() override { context = openContext(path()); }
    QString path() const { return folder.filePath("contents.qwrsq"); }
    void reopen()
    {
        // The old context is closed before the file is opened anew, so what is read next comes
        // from the file. Callers fetch their objects again after this.
        context.reset();
        context = openContext(path());
    }
    Chapter *chapter(const QString &title)
    {
        auto *created = context->insert<Chapter>("Chapter");
        created->setTitle(title);
        return created;
    }
    // Looks through the entity's objects, unsaved ones included, and returns the first with this
    // title. A failed fetch and no match both give nullptr.
    ManagedObject *find(const QString &entity, const QString &title)
    {
        Result<QList<ManagedObject *>> found =
            context->fetch(FetchRequest(entity).where([&](const ManagedObject &o) { return o.value("title") == title; }));
        return found.ok() && !found->isEmpty() ? found->first() : nullptr;
    }

    TemporaryFolder folder;
    std::unique_ptr<ObjectContext> context;
};

TEST_F(ObjectContextTest, InsertGivesTheRegisteredClassWithDefaultsAndAStoreURL)
{
    Book *book = context->insert<Book>("Book");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->title(), "Untitled");
    // Nothing here sets the uuid, so it must come from the insertion itself.
    EXPECT_FALSE(book->value("uuid").toUuid().isNull());
    EXPECT_TRUE(book->isInserted());
    EXPECT_TRUE(context->hasChanges());
    EXPECT_EQ(book->persistentStoreURL(), QUrl::fromLocalFile(path()));
    EXPECT_EQ(context->insert("Shelf")->entityName(), "Shelf"); // no class registered: the base class
    EXPECT_EQ(context->insert("NoSuchEntity"), nullptr);
}

TEST_F(ObjectContextTest, ToOneKeepsBothEndsWhenAnObjectMovesToAnotherOwner)
{
    Book *first = context->insert<Book>("Book");
    Book *second = context->insert<Book>("Book");
    Chapter *a = chapter("A"), *b = chapter("B");
    a->setRelatedObject("book", first);
    b->setRelatedObject("book", first);
    // Setting the to-one end alone has to take a out of the first book's list and put it in the
    // second's.
    a->setRelatedObject("book", second);
    EXPECT_EQ(titles(first->relatedObjects("chapters")), QStringList{"B"});
    EXPECT_EQ(titles(second->relatedObjects("chapters")), QStringList{"A"});

    // Unordered to-many and its to-one.
    b->addRelatedObject("children", a);
    EXPECT_EQ(a->relatedObject("parent"), b);
    Chapter *c = chapter("C");
    c->addRelatedObject("children", a);
    // c took a over, so b's side has to be emptied without a call on b.
    EXPECT_EQ(b->relatedObjectCount("children"), 0);
    EXPECT_EQ(a->relatedObject<Chapter>("parent"), c);
    c->removeRelatedObject("children", a);
    EXPECT_EQ(a->relatedObject("parent"), nullptr);

    // One-to-one: taking another chapter's note clears that chapter's end.
    ManagedObject *note = context->insert("Note");
    a->setRelatedObject("note", note);
    b->setRelatedObject("note", note);
    EXPECT_EQ(a->relatedObject("note"), nullptr);
    EXPECT_EQ(note->relatedObject("chapter"), b);

    // A relationship only takes a live object of the right entity.
    a->setRelatedObject("book", context->insert("Shelf"));
    // The shelf is refused without touching the earlier value, so a still belongs to the second
    // book.
    EXPECT_EQ(a->relatedObject("book"), second);
}

TEST_F(ObjectContextTest, OrderedInsertAndMoveSurviveSaveAndReopen)
{
    Book *book = context->insert<Book>("Book");
    for (const char *title : {"A", "B", "C", "D"})
        chapter(title)->setRelatedObject("book", book); // the to-one end appends
    // The list runs A B C D, then A E B C D with E at 1, then D A E B C after the move, then D E B
    // C A: A is a member already, and index 99 is cut to the end.
    book->insertRelatedObject("chapters", chapter("E"), 1);
    book->moveRelatedObject("chapters", 4, 0);  // D to the front
    book->insertRelatedObject("chapters", find("Chapter", "A"), 99); // a member: moved to the end
    const QStringList expected = {"D", "E", "B", "C", "A"};
    ASSERT_EQ(titles(book->relatedObjects("chapters")), expected);
    ASSERT_TRUE(context->save().ok());

    reopen();
    // value(0) gives nullptr for an empty list, which the next check catches.
    ManagedObject *loaded = fetchAll(*context, "Book").value(0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(titles(loaded->relatedObjects("chapters")), expected);
    // From D E B C A this makes E B C A D, and taking B out leaves E C A D.
    loaded->moveRelatedObject("chapters", 0, 4);
    loaded->removeRelatedObject("chapters", find("Chapter", "B"));
    ASSERT_TRUE(context->save().ok());
    reopen();
    EXPECT_EQ(titles(fetchAll(*context, "Book").value(0)->relatedObjects("chapters")), QStringList({"E", "C", "A", "D"}));
    // Taking B out of the list also cleared its to-one end, and the file shows it.
    EXPECT_EQ(find("Chapter", "B")->relatedObject("book"), nullptr);
}

// Large stores read their rows in key ranges on several threads; the graph must come out as saved, with
// objects of neighbouring ranges related to each other and ordered lists in their order.
TEST_F(ObjectContextTest, ALargeStoreReopensAsSaved)
{
    constexpr int chapterCount = 25000;
    std::vector<Book *> books = {context->insert<Book>("Book"), context->insert<Book>("Book")};
    std::vector<Chapter *> made;
    Chapter *previous = nullptr;
    for (int index = 0; index < chapterCount; ++index) {
        Chapter *added = chapter(QString::number(index));
        made.push_back(added);
        // Chapters 7, 14, 21 and so on become children of the one made just before them; index 0
        // has no predecessor and is skipped.
        if (index % 7 == 0 && previous)
            previous->addRelatedObject("children", added);
        previous = added;
    }
    // The chapters alternate between the books. Each book lists every third chapter, the last made first,
    // in front of the others, so the stored positions run against the keys. The lists are built by
    // appending in that order: putting each such chapter in front as it is made renumbers all the others
    // every time, which takes minutes under the sanitizers.
    QStringList expectedOrder[2];
    for (int book = 0; book < 2; ++book) {
        std::vector<Chapter *> order;
        // For book 0 this pass takes 24996, 24990 and so on down to 0; the next pass adds 2, 4, 8,
        // 10 and so on upwards.
        for (int index = chapterCount - 1; index >= 0; --index) {
            if (index % 2 == book && index % 3 == 0)
                order.push_back(made[std::size_t(index)]);
        }
        for (int index = 0; index < chapterCount; ++index) {
            if (index % 2 == book && index % 3 != 0)
                order.push_back(made[std::size_t(index)]);
        }
        for (Chapter *each : order) {
            // Inserting at the current count appends, and the insertion sets the chapter's book as
            // well.
            books[std::size_t(book)]->insertRelatedObject("chapters", each, books[std::size_t(book)]->relatedObjectCount("chapters"));
            expectedOrder[book].append(each->title());
        }
    }
    ASSERT_TRUE(context->save().ok());

    reopen();
    // The fetch returns creation order, so a chapter's index here is the number in its title. The
    // checks below rely on that.
    const QList<ManagedObject *> chapters = fetchAll(*context, "Chapter");
    ASSERT_EQ(chapters.size(), chapterCount);
    // Samples every 997th title, so 26 of the 25000 are compared.
    for (int index = 0; index < chapterCount; index += 997)
        EXPECT_EQ(chapters[index]->value("title").toString(), QString::number(index));
    const QList<ManagedObject *> reloadedBooks = fetchAll(*context, "Book");
    ASSERT_EQ(reloadedBooks.size(), 2);
    for (int book = 0; book < 2; ++book)
        EXPECT_EQ(titles(reloadedBooks[book]->relatedObjects("chapters")), expectedOrder[book]);
    // Index 7 is the first with a parent, whose title is one lower: chapter 14 is a child of
    // chapter 13.
    for (int index = 7; index < chapterCount; index += 7) {
        ASSERT_NE(chapters[index]->relatedObject("parent"), nullptr);
        EXPECT_EQ(chapters[index]->relatedObject("parent")->value("title").toString(), QString::number(index - 1));
    }
}

TEST_F(ObjectContextTest, EveryAttributeTypeRoundTripsAbsentValuesIncluded)
{
    const QUuid uuid = QUuid::createUuid();
    // The odd 123 milliseconds show that dates keep more than whole seconds.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    const QVariantMap values = {
        {"u", QVariant::fromValue(uuid)}, {"s", QStringLiteral("Grüße \u2603")},
        {"i16", -1234}, {"i32", 2000000000}, {"i64", qint64(1) << 50}, {"d", 0.1},
        {"b", true}, {"date", date}, {"bin", QByteArray("\0\1\2", 3)}, {"tr", QByteArray(5000, 'x')},
    };
    ManagedObject *full = context->insert("AllTypes");
    full->setValuesForKeys(values);
    // This key is left out of the compared values: the attribute lives in memory and must read as
    // absent after reopening.
    full->setValue("scratch", "memory only");
    ManagedObject *empty = context->insert("AllTypes");
    empty->setValue("bin", QByteArray("")); // empty but present
    ASSERT_TRUE(context->save().ok());

    reopen();
    const QList<ManagedObject *> loaded = fetchAll(*context, "AllTypes");
    ASSERT_EQ(loaded.size(), 2);
    // Objects come back in creation order, so loaded[0] is the filled one and loaded[1] the blank
    // one.
    const QVariantMap read = loaded[0]->valuesForKeys(values.keys());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        EXPECT_EQ(read.value(it.key()), it.value()) << qPrintable(it.key());
    EXPECT_FALSE(loaded[0]->value("scratch").isValid());
    // An attribute that was not written has to come back invalid, not as 0 or an empty text. bin
    // is passed over because it was written.
    for (const QString &key : values.keys()) {
        if (key != "bin") {
            EXPECT_FALSE(loaded[1]->value(key).isValid()) << qPrintable(key);
        }
    }
    // An empty byte array and no value are different things, and the file has to keep them apart.
    EXPECT_TRUE(loaded[1]->value("bin").isValid());
    EXPECT_TRUE(loaded[1]->value("bin").toByteArray().isEmpty());
}

TEST_F(ObjectContextTest, IntegerWritesTruncateTowardZeroAndClamp)
{
    struct Case
    {
        const char *key;
        QVariant written;
        QVariant stored;
    };
    const Case cases[] = {
        {"i16", 3.9, 3},           {"i16", -3.9, -3},        {"i16", 40000, 32767},
        {"i16", -1e9, -32768},     {"i32", 2.5e10, 2147483647}, {"i64", "42", qint64(42)},
        {"i16", QVariant(), QVariant()},
    };
    ManagedObject *object = context->insert("AllTypes");
    // One object serves the whole table. Fractions are dropped toward zero, 40000 stops at 32767,
    // the text 42 is parsed, and the invalid QVariant of the last row clears i16, which held
    // -32768 until then.
    for (const Case &c : cases) {
        object->setValue(c.key, c.written);
        EXPECT_EQ(object->value(c.key), c.stored) << c.key << " " << qPrintable(c.written.toString());
    }
    object->setValue("i32", QVariant::fromValue(QUuid::createUuid())); // does not fit: refused
    // The refused write leaves the value from the table in place, where 2.5e10 was clamped to this
    // limit.
    EXPECT_EQ(object->value("i32"), QVariant(2147483647));
}

TEST_F(ObjectContextTest, FetchSeesPendingInsertsHidesDeletesAndSorts)
{
    Book *book = context->insert<Book>("Book");
    book->setTitle("saved");
    ASSERT_TRUE(context->save().ok());
    Book *pending = context->insert<Book>("Book");
    pending->setTitle("pending");
    Book *gone = context->insert<Book>("Book");
    gone->setTitle("gone");
    // Inserted and deleted without a save between, this book must not show up in a fetch, neither
    // by entity nor by its uuid.
    ASSERT_TRUE(context->deleteObject(gone).ok());

    EXPECT_EQ(titles(fetchAll(*context, "Book")), QStringList({"saved", "pending"})); // creation order
    // false asks for descending order, so saved comes before pending.
    Result<QList<ManagedObject *>> sorted = context->fetch(FetchRequest("Book").sortBy("title", false));
    ASSERT_TRUE(sorted.ok());
    EXPECT_EQ(titles(*sorted), QStringList({"saved", "pending"}));
    // The limit applies after sorting: pending is the first by title, although saved was made
    // first.
    Result<QList<ManagedObject *>> limited = context->fetch(FetchRequest("Book").sortBy("title").limit(1));
    EXPECT_EQ(titles(*limited), QStringList({"pending"}));

    Result<QList<Book *>> byUuid = context->fetch<Book>(FetchRequest("Book").whereEqual("uuid", pending->value("uuid")));
    ASSERT_TRUE(byUuid.ok());
    ASSERT_EQ(byUuid->size(), 1);
    EXPECT_EQ(byUuid->first(), pending);
    EXPECT_TRUE(context->fetch(FetchRequest("Book").whereEqual("uuid", gone->value("uuid")))->isEmpty());
    pending->setValue("uuid", QUuid::createUuid()); // the index follows changes
    // first() is pending itself, so this reads the new uuid, and the lookup must find the book
    // under it.
    EXPECT_TRUE(context->fetch(FetchRequest("Book").whereEqual("uuid", byUuid->first()->value("uuid")))->size() == 1);

    // An unknown entity, sort key or filter key is an error, not an empty result.
    EXPECT_FALSE(context->fetch(FetchRequest("Nope")).ok());
    EXPECT_FALSE(context->fetch(FetchRequest("Book").sortBy("nope")).ok());
    EXPECT_FALSE(context->fetch(FetchRequest("Book").whereEqual("nope", 1)).ok());
}

TEST_F(ObjectContextTest, IdentityMapGivesOneObjectPerRow)
{
    context->insert<Book>("Book")->setTitle("one");
    ASSERT_TRUE(context->save().ok());
    reopen();
    ManagedObject *first = fetchAll(*context, "Book").value(0);
    // A second fetch has to hand out the same pointer, and so has the lookup by ID; otherwise two
    // copies of one row could be edited apart.
    EXPECT_EQ(fetchAll(*context, "Book").value(0), first);
    EXPECT_EQ(context->existingObject(first->objectID()), first);
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(ObjectContextTest, URIsResolveOnlyLiveObjectsOfThisOpening)
{
    Book *book = context->insert<Book>("Book");
    Book *deleted = context->insert<Book>("Book");
    // The host part of the URI holds the token of this opening, and the path holds the entity and
    // the key.
    const QUrl uri = book->objectID().uriRepresentation();
    EXPECT_EQ(uri.scheme(), "x-quirewright");
    EXPECT_EQ(uri.path(), QStringLiteral("/Book/%1").arg(book->objectID().key()));
    const QUrl deletedURI = deleted->objectID().uriRepresentation();
    ASSERT_TRUE(context->deleteObject(deleted).ok());
    // Saved so that the second context, opened on the same file, has this row too. A refusal there
    // then comes from the token, not from an absent object.
    ASSERT_TRUE(context->save().ok());

    std::unique_ptr<ObjectContext> otherOpening = openContext(folder.filePath("contents.qwrsq"));
    const QString token = context->storeToken();
    const QString key = QString::number(book->objectID().key());
    struct Case
    {
        QString uri;
        bool resolves;
    };
    // One row resolves. Apart from the deleted object and the empty text, the others spoil one
    // part of a good URI: the token, the entity, the form or range of the key, the scheme, or what
    // follows the key. The long run of nines exceeds 64 bits.
    const Case cases[] = {
        {uri.toString(), true},
        {QStringLiteral("x-quirewright://%1/Book/%2").arg(otherOpening->storeToken(), key), false},
        {QStringLiteral("x-quirewright://%1/Shelf/%2").arg(token, key), false},   // no such row there
        {QStringLiteral("x-quirewright://%1/Unknown/%2").arg(token, key), false},
        {QStringLiteral("x-quirewright://%1/Book/abc").arg(token), false},
        {QStringLiteral("x-quirewright://%1/Book/-1").arg(token), false},
        {QStringLiteral("x-quirewright://%1/Book/%2?x=1").arg(token, key), false},
        {QStringLiteral("x-quirewright://%1/Book/%2/extra").arg(token, key), false},
        {QStringLiteral("x-quirewright://%1/Book/99999999999999999999").arg(token), false},
        {QStringLiteral("https://%1/Book/%2").arg(token, key), false},
        {deletedURI.toString(), false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        const std::optional<ObjectID> id = context->objectIDForURI(QUrl(c.uri));
        EXPECT_EQ(id.has_value(), c.resolves) << qPrintable(c.uri);
        if (id) {
            EXPECT_EQ(context->existingObject(*id), book);
        }
    }
    // The same URI means nothing to the other opening of the same file.
    EXPECT_FALSE(otherOpening->objectIDForURI(uri).has_value());
}

TEST_F(ObjectContextTest, DeletedObjectsReadEmptyAndIgnoreWrites)
{
    Book *book = context->insert<Book>("Book");
    Chapter *a = chapter("A");
    a->setRelatedObject("book", book);
    ASSERT_TRUE(context->deleteObject(book).ok());
    // The pointer stays usable after the deletion: reads through it give empty values and writes
    // do nothing.
    EXPECT_TRUE(book->isDeleted());
    EXPECT_EQ(book->context(), nullptr);
    EXPECT_FALSE(book->value("title").isValid());
    EXPECT_TRUE(book->relatedObjects("chapters").isEmpty());
    EXPECT_TRUE(book->persistentStoreURL().isEmpty());
    book->setTitle("ignored");
    // Chapter B and the shelf are live objects, but the call starts from the deleted book, so no
    // tie may come about.
    book->addRelatedObject("chapters", chapter("B"));
    book->setRelatedObject("shelf", context->insert("Shelf"));
    EXPECT_EQ(find("Chapter", "B")->relatedObject("book"), nullptr);
    // A live object cannot be tied to a deleted one either.
    find("Chapter", "B")->setRelatedObject("book", book);
    EXPECT_EQ(find("Chapter", "B")->relatedObject("book"), nullptr);

    ManagedObject detached; // never in a context
    EXPECT_FALSE(detached.value("title").isValid());
    detached.setValue("title", "x");
    EXPECT_EQ(detached.relatedObject("book"), nullptr);
    EXPECT_FALSE(detached.objectID().isValid());
}

TEST_F(ObjectContextTest, AwakeFromFetchWritesAreTheBaseline)
{
    Chapter *parent = chapter("Parent");
    // The children carry their first sortNumber as title, so find() can still name them after they
    // are renumbered.
    for (double number : {0.25, 0.5, 0.75}) {
        Chapter *child = chapter(QString::number(number));
        child->setValue("sortNumber", number);
        parent->addRelatedObject("children", child);
    }
    ASSERT_TRUE(context->save().ok());
    reopen();
    auto *loaded = dynamic_cast<Chapter *>(find("Chapter", "Parent"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->awakeFromFetchCount, 1);
    // Awaking renumbered the children, so that 0.5 became 2.0 and 0.75 became 3.0. This must not
    // mark the objects or the context as changed.
    EXPECT_EQ(find("Chapter", "0.75")->value("sortNumber").toDouble(), 3.0);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_FALSE(find("Chapter", "0.75")->isUpdated());

    // The renumbered values go to the file with the next real change, so the file never holds a
    // mix of old numbers and new ones computed from the renumbered ones.
    find("Chapter", "0.25")->setValue("sortNumber", 2.5); // after "0.5" (now 2.0)
    // If just the edited 2.5 were written, the file would hold 0.5, 0.75 and 2.5, and the edited
    // chapter would sort last. With 2.0 and 3.0 saved beside it, it sorts in the middle.
    ASSERT_TRUE(context->save().ok());
    reopen();
    Result<QList<ManagedObject *>> ordered = context->fetch(
        FetchRequest("Chapter").where([](const ManagedObject &o) { return o.relatedObject("parent"); }).sortBy("sortNumber"));
    EXPECT_EQ(titles(*ordered), QStringList({"0.5", "0.25", "0.75"}));
}

TEST_F(ObjectContextTest, BaselineScopeWritesAreNoChangesAndReachTheFileWithTheNextSave)
{
    chapter("Measured later");
    Book *book = context->insert<Book>("Book");
    book->setTitle("Book");
    ASSERT_TRUE(context->save().ok());
    reopen();
    UndoManager undoManager;
    // Attached after reopening, since the context is a new one by then.
    context->setUndoManager(&undoManager);
    ManagedObject *loaded = find("Chapter", "Measured later");
    ASSERT_NE(loaded, nullptr);
    int notices = 0;
    QObject::connect(loaded->changeNotifier(), &ObjectChangeNotifier::objectDidChange, [&] { ++notices; });
    {
        // The scope sits in a block so that it ends before the checks. The value is stored, yet no
        // change flag, undo step or notice follows from it.
        ObjectContext::BaselineScope baseline(context.get());
        loaded->setValue("sortNumber", 7.0);
    }
    EXPECT_EQ(loaded->value("sortNumber").toDouble(), 7.0);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_EQ(notices, 0);

    // Outside the scope writes are ordinary again; the save takes the baseline value along.
    find("Book", "Book")->setValue("title", "Renamed");
    EXPECT_TRUE(context->hasChanges());
    EXPECT_TRUE(undoManager.canUndo());
    ASSERT_TRUE(context->save().ok());
    context->setUndoManager(nullptr);
    reopen();
    // The 7.0 reached the file for a chapter with no ordinary change of its own, along with the
    // book's new title.
    EXPECT_EQ(find("Chapter", "Measured later")->value("sortNumber").toDouble(), 7.0);
}

// A baseline write that puts the file's value back leaves nothing to write, also once the baseline writes
// are kept with the next save (a view state changed and changed back); a value that stays changed is kept,
// and so is an ordinary change made on top of a baseline write.
TEST_F(ObjectContextTest, ABaselineWriteChangedBackLeavesNothingToWrite)
{
    chapter("Shown");
    chapter("Edited");
    ASSERT_TRUE(context->save().ok());
    reopen();
    ManagedObject *shown = find("Chapter", "Shown");
    ManagedObject *edited = find("Chapter", "Edited");
    {
        ObjectContext::BaselineScope baseline(context.get());
        // The last of the three writes puts back the 0.0 the file holds, so nothing is left over,
        // even though two other values came before it.
        for (double number : {3.0, 4.0, 0.0})
            shown->setValue("sortNumber", number);
        edited->setValue("sortNumber", 5.0);
    }
    // An ordinary write on top of the baseline 5.0. It arrives at the file's 0.0 again, yet it
    // counts as a change because it differs from the baseline.
    edited->setValue("sortNumber", 0.0);
    context->keepBaselineWritesWithNextSave();
    EXPECT_FALSE(shown->hasChanges());
    EXPECT_TRUE(edited->hasChanges());
    {
        ObjectContext::BaselineScope baseline(context.get());
        // This value stays different from the file's 0.0, so the save has to take it along.
        shown->setValue("sortNumber", 6.0);
    }
    context->keepBaselineWritesWithNextSave();
    ASSERT_TRUE(context->save().ok());
    reopen();
    EXPECT_EQ(find("Chapter", "Shown")->value("sortNumber").toDouble(), 6.0);
    EXPECT_EQ(find("Chapter", "Edited")->value("sortNumber").toDouble(), 0.0);

    {
        ObjectContext::BaselineScope baseline(context.get());
        find("Chapter", "Shown")->setValue("sortNumber", 1.0);
        // Goes back to the 6.0 saved above, so there is nothing to keep.
        find("Chapter", "Shown")->setValue("sortNumber", 6.0);
    }
    // The stamp is taken before the save, so an equal stamp afterwards shows that the save wrote
    // nothing.
    const qint64 written = context->store()->writeStamp();
    context->keepBaselineWritesWithNextSave();
    EXPECT_FALSE(context->hasChanges());
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(context->store()->writeStamp(), written);
}

// Each announcement comes once the change is stored, also from undo and redo: a receiver reads the new
// value right there, on both ends of a relationship and on a deleted object.
TEST_F(ObjectContextTest, AnnouncementsComeAfterTheWrite)
{
    UndoManager undoManager;
    context->setUndoManager(&undoManager);
    Book *book = context->insert<Book>("Book");
    Chapter *a = chapter("A");
    Chapter *b = chapter("B");
    QStringList heard;
    const auto describe = [&] {
        // Reads the live state at the moment of the call: the title, then the chapters' titles run
        // together, then a mark once A is deleted. T/AB means title T with the chapters A and B.
        return book->value("title").toString() + QLatin1Char('/') + titles(book->relatedObjects("chapters")).join(QString())
               + (a->isDeleted() ? QStringLiteral("/A deleted") : QString());
    };
    QObject::connect(book->changeNotifier(), &ObjectChangeNotifier::objectDidChange, [&] { heard << describe(); });
    QObject::connect(a->changeNotifier(), &ObjectChangeNotifier::objectDidChange, [&] { heard << QStringLiteral("A: ") + describe(); });

    // The rows build on one another: each starts from the state the one before it left, so their
    // order matters. expected lists the announcements in the order they are heard.
    const struct
    {
        const char *name;
        std::function<void()> change;
        QStringList expected;
    } cases[] = {
        {"attribute", [&] { book->setValue("title", "T"); }, {"T/"}},
        {"child joins", [&] { a->setRelatedObject("book", book); }, {"A: T/A", "T/A"}},
        {"member added", [&] { book->addRelatedObject("chapters", b); }, {"T/AB"}},
        {"members moved", [&] { book->moveRelatedObject("chapters", 0, 1); }, {"T/BA"}},
        {"explicit change",
         [&] {
             book->willChangeValue("title");
             book->setPrimitiveValue("title", "U");
             book->didChangeValue("title");
         },
         {"U/BA"}},
        {"undo", [&] { undoManager.undo(); }, {"T/BA"}},
        {"redo", [&] { undoManager.redo(); }, {"U/BA"}},
        {"child deleted", [&] { ASSERT_TRUE(context->deleteObject(a).ok()); }, {"A: U/B/A deleted", "A: U/B/A deleted", "U/B/A deleted"}},
    };
    // When A joins the book, A's announcement comes first and already shows T/A, since both ends
    // are stored before either is told. Adding B is heard once, from the book, as nothing listens
    // to B.
    for (const auto &each : cases) {
        QCoreApplication::processEvents(); // each case is an undo step of its own
        // Cleared after the events are processed, so anything they announce does not count for
        // this case.
        heard.clear();
        each.change();
        // The deletion is heard twice from A and once from the book, and each time A is already
        // marked deleted and out of the list.
        EXPECT_EQ(heard, each.expected) << each.name;
    }
}

TEST_F(ObjectContextTest, ChangeNoticesPerObjectAndPerKey)
{
    Book *book = context->insert<Book>("Book");
    Chapter *a = chapter("A");
    int willChange = 0;
    QStringList didChange;
    // willChange counts the objectDidChange signals, and didChange collects the keys that
    // valueDidChange names.
    QObject::connect(book->changeNotifier(), &ObjectChangeNotifier::objectDidChange, [&] { ++willChange; });
    QObject::connect(book->changeNotifier(), &ObjectChangeNotifier::valueDidChange,
                     [&](const QString &key) { didChange << key; });
    book->setTitle("New");
    book->setTitle("New"); // no change, no notice
    a->setRelatedObject("book", book);
    // A primitive write is silent by itself; the willChangeValue and didChangeValue calls around
    // the next one bring the notice.
    book->setPrimitiveValue("title", "Quiet");
    book->willChangeValue("title");
    book->setPrimitiveValue("title", "Loud");
    book->didChangeValue("title");
    book->sendObjectDidChange();
    // Four signals: the new title, the chapter joining, the explicit pair, and
    // sendObjectDidChange, which names no key and so adds nothing to the list of keys.
    EXPECT_EQ(willChange, 4);
    EXPECT_EQ(didChange, QStringList({"title", "chapters", "title"}));

    QList<ObjectChanges> contextChanges;
    QObject::connect(context.get(), &ObjectContext::objectsDidChange,
                     [&](const ObjectChanges &changes) { contextChanges << changes; });
    // The receiver was connected after the edits and still gets them, because the context gathers
    // changes until they are processed.
    context->processPendingChanges();
    ASSERT_EQ(contextChanges.size(), 1);
    EXPECT_EQ(contextChanges[0].inserted.size(), 2);
    int saved = 0;
    QObject::connect(context.get(), &ObjectContext::didSave, [&] { ++saved; });
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(saved, 1);
    book->setTitle("Changed");
    context->processPendingChanges();
    // The save added no entry of its own, so the second one is the title change.
    ASSERT_EQ(contextChanges.size(), 2);
    EXPECT_EQ(contextChanges[1].updated, QList<ManagedObject *>{book});
}

// Observers (cached page numbers, the window's title) follow objectsDidChange: a change must be
// announced whether or not the object has reached the file yet. An object changed in the round that
// inserts it is announced once, as inserted.
TEST_F(ObjectContextTest, ChangesOfUnsavedObjectsAreAnnouncedLikeThoseOfSavedOnes)
{
    UndoManager undo;
    // Steps are then made by the explicit groups below, whatever the event loop does.
    undo.setGroupsByEvent(false);
    context->setUndoManager(&undo);
    QList<ObjectChanges> announced;
    QObject::connect(context.get(), &ObjectContext::objectsDidChange,
                     [&](const ObjectChanges &changes) { announced << changes; });
    // Edits are one undo step each; undo and redo run outside any step.
    const auto updatedBy = [&](const std::function<void()> &change, bool isEdit = true) {
        // Runs one change and returns the objects announced as updated. No announcement, or more
        // than one, gives an empty list, so both fail the comparisons below.
        announced.clear();
        if (isEdit)
            undo.beginUndoGrouping();
        change();
        if (isEdit)
            undo.endUndoGrouping();
        context->processPendingChanges();
        return announced.size() == 1 ? announced[0].updated : QList<ManagedObject *>();
    };

    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved" : "never saved");
        Book *book = context->insert<Book>("Book");
        Chapter *a = chapter("A");
        Chapter *b = chapter("B");
        a->setRelatedObject("book", book);
        b->setRelatedObject("book", book);
        if (saved) {
            ASSERT_TRUE(context->save().ok());
        }
        // Ends the round that inserted the objects. Without it the edits of the unsaved pass would
        // fall in that round and be announced as inserted, not as updated.
        context->processPendingChanges();
        undo.removeAllActions();

        EXPECT_EQ(updatedBy([&] { a->setTitle("Renamed"); }), QList<ManagedObject *>{a}) << "attribute";
        // A reorder concerns the book's list alone, while taking b out of the book below changes
        // both ends and so names both objects.
        EXPECT_EQ(updatedBy([&] { book->moveRelatedObject("chapters", 1, 0); }), QList<ManagedObject *>{book})
            << "ordered move";
        EXPECT_EQ(updatedBy([&] { b->setRelatedObject("book", nullptr); }), (QList<ManagedObject *>{b, book}))
            << "relationship";
        EXPECT_EQ(updatedBy([&] {
                      a->willChangeValue("sortNumber");
                      a->setPrimitiveValue("sortNumber", 4.0);
                      a->didChangeValue("sortNumber");
                  }),
                  QList<ManagedObject *>{a})
            << "explicit change";
        // The latest step is the explicit change, so undo and redo touch the sortNumber of a and
        // no other object.
        EXPECT_EQ(updatedBy([&] { ASSERT_TRUE(undo.undo()); }, false), QList<ManagedObject *>{a}) << "undo";
        EXPECT_EQ(updatedBy([&] { ASSERT_TRUE(undo.redo()); }, false), QList<ManagedObject *>{a}) << "redo";
        // In the unsaved pass the object stays inserted throughout, even while its edits are
        // announced as updates.
        EXPECT_EQ(a->isInserted(), !saved);
    }

    announced.clear();
    Chapter *fresh = chapter("Fresh");
    // This edit falls in the round of the insertion, so fresh is listed as inserted and not a
    // second time as updated.
    fresh->setTitle("Retitled");
    context->processPendingChanges();
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced[0].inserted, QList<ManagedObject *>{fresh});
    EXPECT_TRUE(announced[0].updated.isEmpty());
}

TEST_F(ObjectContextTest, StateFlagsAndChangedValues)
{
    Book *book = context->insert<Book>("Book");
    ASSERT_TRUE(context->save().ok());
    // A save ends the inserted state, so a fresh object counts as unchanged from then on.
    EXPECT_FALSE(book->hasChanges());
    EXPECT_FALSE(context->hasChanges());
    book->setTitle("Edited");
    EXPECT_TRUE(book->isUpdated());
    // Changed values are measured against the last save, so the title set since then is the one
    // entry.
    EXPECT_EQ(book->changedValues(), (QVariantMap{{"title", "Edited"}}));
    ASSERT_TRUE(context->save().ok());
    EXPECT_TRUE(book->changedValues().isEmpty());
    ASSERT_TRUE(context->deleteObject(book).ok());
    // A deletion is a pending change in itself, on the object as on the context, until the next
    // save.
    EXPECT_TRUE(book->hasChanges());
    EXPECT_TRUE(context->hasChanges());
    ASSERT_TRUE(context->save().ok());
    EXPECT_FALSE(context->hasChanges());
    reopen();
    EXPECT_TRUE(fetchAll(*context, "Book").isEmpty());
}

} // namespace
