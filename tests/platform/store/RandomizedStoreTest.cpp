/*
 * Drives an object context through 3000 random inserts, deletes, moves, edits, undos, redos and
 * saves, then checks that the reopened store holds the graph that was in memory. Each edit is
 * wrapped in one undo group, so an undo or redo covers a whole operation. The graph is turned into
 * text keyed by uuid once before closing and once after reopening, and the two maps are compared.
 */
#include "StoreTestModel.h"

#include "platform/UndoManager.h"
#include "support/TemporaryFolder.h"

#include <map>
#include <random>

using namespace qw;
using namespace storetest;

namespace {

QString uuidOf(const ManagedObject *object)
{
    return object ? object->value("uuid").toUuid().toString() : QStringLiteral("-");
}

// Every live book and chapter with its values and both kinds of relationship, keyed by uuid.
std::map<QString, QString> snapshot(ObjectContext &context)
{
    std::map<QString, QString> graph;
    for (const QString &entity : {QStringLiteral("Book"), QStringLiteral("Chapter")}) {
        for (ManagedObject *object : fetchAll(context, entity)) {
            QStringList description = {entity, object->value("title").toString(),
                                       QString::number(object->value("sortNumber").toDouble()),
                                       QString::fromLatin1(object->value("text").toByteArray().toHex())};
            for (const char *toOne : {"book", "parent"})
                description << uuidOf(object->relatedObject(toOne));
            for (const char *toMany : {"chapters", "children"}) {
                // Members stay in the order relatedObjects gives them, so a store that lost the
                // order of chapters would differ here even with the same members.
                QStringList members;
                for (ManagedObject *member : object->relatedObjects(toMany))
                    members << uuidOf(member);
                description << members.join(',');
            }
            graph[uuidOf(object)] = description.join('|');
        }
    }
    return graph;
}

TEST(RandomizedStore, RandomEditsUndosAndRedosSaveAndReopenAsTheyWereInMemory)
{
    Chapter::renumbersOnFetch = false; // the loaded graph must be exactly the saved one
    TemporaryFolder folder;
    const QString path = folder.filePath("contents.qwrsq");
    std::unique_ptr<ObjectContext> context = openContext(path);
    UndoManager undo;
    undo.setGroupsByEvent(false);
    context->setUndoManager(&undo);
    // The fixed seed repeats the same draws on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20240601);
    // Gives 0 to count - 1, so count must be at least 1; hence the checks for empty lists before
    // drawing.
    auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    auto any = [&](const QString &entity) -> ManagedObject * {
        const QList<ManagedObject *> objects = fetchAll(*context, entity);
        return objects.isEmpty() ? nullptr : objects[pick(int(objects.size()))];
    };

    for (int operation = 0; operation < 3000; ++operation) {
        const int kind = pick(100);
        if (kind < 8 && undo.canUndo()) {
            ASSERT_TRUE(undo.undo());
            continue;
        }
        if (kind < 12 && undo.canRedo()) {
            ASSERT_TRUE(undo.redo());
            continue;
        }
        // Draws below 14 never edit: a 3 with nothing to undo tries a redo, and with nothing to
        // redo either it saves.
        if (kind < 14) {
            ASSERT_TRUE(context->save().ok());
            continue;
        }
        undo.beginUndoGrouping();
        ManagedObject *book = any("Book");
        ManagedObject *chapter = any("Chapter");
        // Without a book this branch is taken whatever the draw, so later branches can rely on
        // book; the next condition does the same for chapter.
        if (kind < 20 || !book) {
            context->insert("Book")->setValue("title", QStringLiteral("book %1").arg(operation));
        } else if (kind < 45 || !chapter) {
            ManagedObject *added = context->insert("Chapter");
            added->setValue("title", QStringLiteral("chapter %1").arg(operation));
            if (chapter && pick(2))
                chapter->addRelatedObject("children", added);
            else
                book->insertRelatedObject("chapters", added, pick(int(book->relatedObjectCount("chapters")) + 2));
        } else if (kind < 55) {
            ASSERT_TRUE(context->deleteObject(pick(4) ? chapter : book).ok());
        } else if (kind < 65) {
            const int count = int(book->relatedObjectCount("chapters"));
            if (count > 1)
                book->moveRelatedObject("chapters", pick(count), pick(count));
        } else if (kind < 75) {
            // Reparenting, between books and between chapters (never under itself).
            ManagedObject *other = any("Chapter");
            if (pick(2))
                chapter->setRelatedObject("book", book);
            else if (other != chapter)
                other->addRelatedObject("children", chapter);
        } else if (kind < 85) {
            chapter->setValue("title", QStringLiteral("edited %1").arg(operation));
            // Halves are exact in a double, and the largest, 2999 * 0.5 = 1499.5, fits the six
            // digits QString::number keeps by default.
            chapter->setValue("sortNumber", operation * 0.5);
        } else {
            chapter->setValue("text", pick(3) ? QVariant(QByteArray(pick(64), char('a' + pick(26)))) : QVariant());
        }
        undo.endUndoGrouping();
    }
    ASSERT_TRUE(context->save().ok());
    const std::map<QString, QString> inMemory = snapshot(*context);
    // Keeps the comparison from passing on a graph that is nearly empty.
    ASSERT_GT(inMemory.size(), 50u);

    // The old context must go first: assigning directly would open the file again while that
    // context still existed.
    context.reset();
    context = openContext(path);
    const std::map<QString, QString> reloaded = snapshot(*context);
    // The loop below walks the saved graph only, so an extra object in the reloaded one shows up
    // just in this count.
    EXPECT_EQ(reloaded.size(), inMemory.size());
    for (const auto &[uuid, description] : inMemory)
        EXPECT_EQ(reloaded.count(uuid) ? reloaded.at(uuid) : QString(), description) << qPrintable(uuid);
    Chapter::renumbersOnFetch = true;
}

} // namespace
