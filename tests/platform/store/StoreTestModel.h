/*
 * Gives the store tests one shared object model, two managed classes with lifecycle hooks, and
 * helpers that open a store, fetch objects and read titles. The model is built and finalized
 * first, openContext then opens a file with it, and the hooks of Book and Chapter run as their
 * objects are inserted, fetched or deleted. The hook log and the renumbering switch are static and
 * outlive any context, so a test that depends on them has to bring them into a known state first.
 */
#pragma once

#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/ObjectModel.h"
#include "platform/store/StoreError.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <ostream>

// GoogleTest finds PrintTo through argument-dependent lookup, so it has to live in the namespace
// of QString. The macros open that namespace when Qt is built inside one and expand to nothing
// otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}
QT_END_NAMESPACE

// A small model in the shape of the document's: books own an ordered list of chapters, chapters nest
// (unordered children, cascading), a chapter may have one note (one-to-one), a shelf refuses to be
// deleted while it holds books, and one entity carries every attribute type.
namespace storetest {

using namespace qw;

// The static sits in an inline function, so all translation units of the test program share one
// list. Callers get a reference and must clear it before they compare, or entries of earlier
// deletions are still there.
inline QStringList &hookLog()
{
    static QStringList log;
    return log;
}

class Book : public ManagedObject
{
public:
    QString title() const { return value("title").toString(); }
    void setTitle(const QString &title) { setValue("title", title); }

protected:
    // A primitive write registers no undo step, so the generated uuid adds none to the insertion.
    void awakeFromInsert() override { setPrimitiveValue("uuid", QUuid::createUuid()); }
};

class Chapter : public ManagedObject
{
public:
    // Shared by all chapters in the process and read at each fetch; a test that turns it off has
    // to turn it on again for those that follow.
    static inline bool renumbersOnFetch = true;
    QString title() const { return value("title").toString(); }
    void setTitle(const QString &title) { setValue("title", title); }
    // Counts per object, and before the switch is looked at, so it also rises while renumbering is
    // off.
    int awakeFromFetchCount = 0;

protected:
    void awakeFromInsert() override { setPrimitiveValue("uuid", QUuid::createUuid()); }
    void awakeFromFetch() override
    {
        ++awakeFromFetchCount;
        if (!renumbersOnFetch)
            return;
        // Like the document's containers: renumber on load. These writes are the baseline.
        QList<ManagedObject *> children = relatedObjects("children");
        // The sort is stable because chapters start with the default sortNumber 0.0: equal numbers
        // keep their present order. Children numbered 3, 1, 1 are sorted to 1, 1, 3 and then
        // numbered 1, 2, 3.
        std::stable_sort(children.begin(), children.end(), [](const ManagedObject *a, const ManagedObject *b) {
            return a->value("sortNumber").toDouble() < b->value("sortNumber").toDouble();
        });
        for (qsizetype index = 0; index < children.size(); ++index)
            children[index]->setValue("sortNumber", double(index + 1));
    }
    void prepareForDeletion(bool byUndoOrRedo) override
    {
        // Passing both values to one arg() call fills the two places at once, so a title that
        // itself contains "%1" or "%2" is not expanded.
        hookLog() << QStringLiteral("%1%2").arg(title(), byUndoOrRedo ? QStringLiteral(" (replay)") : QString());
        // Written as a primitive value so that undoing the deletion leaves it in place; the undo
        // tests look for it afterwards.
        setPrimitiveValue("trashName", title() + QStringLiteral(".trashed"));
    }
};

// Each call builds a new model. The two parameters let a test make a second model that differs
// only in its version and one added attribute. Shelf names Book before Book exists, so
// relationships can only be checked once all entities are there, by finalize.
inline std::shared_ptr<ObjectModel> makeModel(int version = 1, bool withSubtitle = false)
{
    auto model = std::make_shared<ObjectModel>(version);
    model->addEntity("Shelf")
        .addAttribute(AttributeDescription("name", AttributeType::String))
        .addRelationship(RelationshipDescription("books", "Book", "shelf", RelationshipKind::ToMany, DeleteRule::Deny));
    // The reference is kept so that the optional subtitle can be added before the next entity is.
    EntityDescription &book = model->addEntity("Book");
    book.addAttribute(AttributeDescription("uuid", AttributeType::UUID).withIndex())
        .addAttribute(AttributeDescription("title", AttributeType::String).withDefault(QStringLiteral("Untitled")))
        .addRelationship(RelationshipDescription("chapters", "Chapter", "book", RelationshipKind::OrderedToMany, DeleteRule::Cascade))
        .addRelationship(RelationshipDescription("shelf", "Shelf", "books"));
    if (withSubtitle)
        book.addAttribute(AttributeDescription("subtitle", AttributeType::String).withDefault(QStringLiteral("None yet")));
    // parent and children are each other's inverse on the same entity. Deleting a chapter cascades
    // down to its children and its note, while a book cascades to its chapters.
    model->addEntity("Chapter")
        .addAttribute(AttributeDescription("uuid", AttributeType::UUID).withIndex())
        .addAttribute(AttributeDescription("title", AttributeType::String))
        .addAttribute(AttributeDescription("sortNumber", AttributeType::Double).withDefault(0.0))
        .addAttribute(AttributeDescription("text", AttributeType::Transformable).withTransformer(QStringLiteral("AttributedStringValueTransformer")))
        .addAttribute(AttributeDescription("trashName", AttributeType::String))
        .addRelationship(RelationshipDescription("book", "Book", "chapters"))
        .addRelationship(RelationshipDescription("parent", "Chapter", "children"))
        .addRelationship(RelationshipDescription("children", "Chapter", "parent", RelationshipKind::ToMany, DeleteRule::Cascade))
        .addRelationship(RelationshipDescription("note", "Note", "chapter", RelationshipKind::ToOne, DeleteRule::Cascade));
    model->addEntity("Note")
        .addAttribute(AttributeDescription("id", AttributeType::UUID).withIndex())
        .addAttribute(AttributeDescription("body", AttributeType::String))
        .addRelationship(RelationshipDescription("chapter", "Chapter", "note"));
    model->addEntity("AllTypes")
        .addAttribute(AttributeDescription("u", AttributeType::UUID))
        .addAttribute(AttributeDescription("s", AttributeType::String))
        .addAttribute(AttributeDescription("i16", AttributeType::Int16))
        .addAttribute(AttributeDescription("i32", AttributeType::Int32))
        .addAttribute(AttributeDescription("i64", AttributeType::Int64))
        .addAttribute(AttributeDescription("d", AttributeType::Double))
        .addAttribute(AttributeDescription("b", AttributeType::Bool))
        .addAttribute(AttributeDescription("date", AttributeType::Date))
        .addAttribute(AttributeDescription("bin", AttributeType::Binary))
        .addAttribute(AttributeDescription("tr", AttributeType::Transformable))
        .addAttribute(AttributeDescription("scratch", AttributeType::String).inMemoryOnly());
    // Shelf, Note and AllTypes get no class here, so their objects run none of the hooks above.
    model->registerClass<Book>("Book");
    model->registerClass<Chapter>("Chapter");
    // qFatal ends the whole test program, as no test could give a meaningful result with a broken
    // model.
    if (const Status finalized = model->finalize(); !finalized)
        qFatal("The test model is invalid: %s", qPrintable(finalized.error().localizedDescription));
    return model;
}

// Opens (or creates) a store file with the test model; fails the test when it cannot.
inline std::unique_ptr<ObjectContext> openContext(const QString &path, std::shared_ptr<const ObjectModel> model = makeModel(),
                                                  PersistentStore::OpenMode mode = PersistentStore::OpenMode::ReadWrite)
{
    Result<std::unique_ptr<ObjectContext>> context = ObjectContext::open(std::move(model), path, mode);
    // An ASSERT macro cannot be used in a function that returns a value, so the failure is
    // recorded and null returned; callers have to check for it. The error is read only when there
    // is one.
    EXPECT_TRUE(context.ok()) << qPrintable(context.ok() ? QString() : context.error().localizedDescription);
    return context.ok() ? std::move(context).value() : nullptr;
}

inline QList<ManagedObject *> fetchAll(ObjectContext &context, const QString &entity)
{
    // The request names no sort order, so a test that compares the result should sort it first. A
    // failed fetch records a test failure and gives an empty list.
    Result<QList<ManagedObject *>> objects = context.fetch(FetchRequest(entity));
    EXPECT_TRUE(objects.ok());
    return objects.ok() ? *objects : QList<ManagedObject *>();
}

// Keeps the order of the input, which lets tests check the order of a relationship by comparing
// titles.
inline QStringList titles(const QList<ManagedObject *> &objects)
{
    QStringList result;
    for (const ManagedObject *object : objects)
        result << object->value("title").toString();
    return result;
}

// A book of chapters "A", "B" and "C", each with 3,000 characters of text, inserted unsaved.
inline ManagedObject *insertBookOfThreeChapters(ObjectContext &context)
{
    ManagedObject *book = context.insert("Book");
    for (const char *title : {"A", "B", "C"}) {
        ManagedObject *chapter = context.insert("Chapter");
        chapter->setValue("title", title);
        chapter->setValue("text", QByteArray(3000, title[0]));
        chapter->setRelatedObject("book", book);
    }
    return book;
}

} // namespace storetest
