#include "DocumentFixture.h"

#include "model/DataTable.h"
#include "model/DocumentModel.h"
#include "model/Figure.h"
#include "model/LinkTarget.h"
#include "model/Note.h"
#include "model/Paragraph.h"
#include "platform/store/ObjectChangeNotifier.h"

#include <QPointer>

#include <functional>

namespace qw::test {
namespace {

using DocumentChangesTest = DocumentFixture;

// Each document's context has its own feed, which goes with the context: nothing of one document reaches
// the observers of another, and no observer is left holding a feed whose document is gone.
TEST_F(DocumentChangesTest, EachContextHasOneFeedThatGoesWithIt)
{
    EXPECT_EQ(DocumentChanges::of(nullptr), nullptr);
    auto other = std::make_unique<ObjectContext>(DocumentModel::shared());
    EXPECT_EQ(DocumentChanges::existing(other.get()), nullptr) << "made on first use only";
    QPointer<DocumentChanges> otherFeed = DocumentChanges::of(other.get());
    ASSERT_TRUE(otherFeed);
    EXPECT_EQ(DocumentChanges::of(other.get()), otherFeed.data());
    EXPECT_NE(DocumentChanges::of(context.get()), otherFeed.data());

    ChangeRecorder own(context.get(), &DocumentChanges::linkTargetsChanged);
    emit otherFeed->linkTargetsChanged();
    EXPECT_EQ(own.count(), 0);

    other.reset();
    EXPECT_FALSE(otherFeed) << "the feed goes with its context";
}

// Observers read the model as soon as they hear of a change: a new anchor is in its paragraph by then, and a
// paragraph or note about to be deleted is still whole.
TEST_F(DocumentChangesTest, ObserversReadTheChangedModelWhenTheyHearOfIt)
{
    pageWithOutline(QStringLiteral("A"));
    Paragraph *a = paragraphTitled(QStringLiteral("A"));
    Note *note = createNoteForParagraph(a);
    DocumentChanges *changes = DocumentChanges::of(context.get());
    QObject receiver;

    QList<QString> anchorsSeen;
    QObject::connect(changes, &DocumentChanges::linkTargetsChanged, &receiver, [&] {
        for (const LinkTarget *anchor : a->linkTargets())
            anchorsSeen.append(anchor->name());
    });
    createLinkTarget(a, 0, QStringLiteral("start"));
    EXPECT_EQ(anchorsSeen, QList<QString>{QStringLiteral("start")});

    bool noteWasWhole = false;
    bool paragraphWasWhole = false;
    QObject::connect(changes, &DocumentChanges::noteWillBeDeleted, &receiver,
                     [&](const Note *deleted) { noteWasWhole = !deleted->isDeleted() && deleted->paragraph() == a; });
    QObject::connect(changes, &DocumentChanges::paragraphWillBeDeleted, &receiver, [&](const Paragraph *deleted) {
        paragraphWasWhole = !deleted->isDeleted() && deleted->title() == QStringLiteral("A");
    });
    ASSERT_TRUE(context->deleteObject(note).ok());
    ASSERT_TRUE(context->deleteObject(a).ok());
    EXPECT_TRUE(noteWasWhole);
    EXPECT_TRUE(paragraphWasWhole);
}

// The feed's item and anchor notices come from the store's own changes, so every way a change reaches the
// store announces it: once per user action, once per undo and once per redo, each when the whole change is
// in place (an undo or redo replays many store changes; its notices follow the last of them).
class DerivedNoticesTest : public DocumentChangesTest
{
protected:
    void SetUp() override
    {
        DocumentChangesTest::SetUp();
        pageWithOutline(QStringLiteral("A B"));
        a = paragraphTitled(QStringLiteral("A"));
        b = paragraphTitled(QStringLiteral("B"));
        note = createNoteForParagraph(a);
        figure = giveFigure(a);
        anchor = createLinkTarget(a, 3, QStringLiteral("start"));
        undoManager.removeAllActions();
    }

    Figure *giveFigure(Paragraph *holder)
    {
        auto *made = context->insert<Figure>(EntityName::figure);
        made->setCharacterIndex(1);
        made->setParagraph(holder);
        return made;
    }

    // One user action: one undo step.
    void step(const std::function<void()> &change)
    {
        NamedUndoStep named(&undoManager, QStringLiteral("Change"));
        change();
    }

    // What a list of the document's figures or anchors would hold: the live ones that are in a text.
    template<typename T>
    qsizetype inTexts() const
    {
        qsizetype count = 0;
        for (const T *each : *context->fetch<T>(T::fetchRequest()))
            count += !each->isDeleted() && textOf(each) ? 1 : 0;
        return count;
    }
    static const ModelObject *textOf(const Figure *item) { return item->owner(); }
    static const ModelObject *textOf(const LinkTarget *anchor) { return anchor->paragraph(); }
    qsizetype figuresInTexts() const { return inTexts<Figure>(); }
    qsizetype anchorsInTexts() const { return inTexts<LinkTarget>(); }

    Paragraph *a = nullptr;
    Paragraph *b = nullptr;
    Note *note = nullptr;
    Figure *figure = nullptr;
    LinkTarget *anchor = nullptr;
};

TEST_F(DerivedNoticesTest, EachChangeOfItemsOrAnchorsIsAnnouncedOnceWhenItIsWhole)
{
    struct Case
    {
        const char *name;
        std::function<void()> prepare; // before counting
        std::function<void()> change;
        int figureNotices;
        int anchorNotices;
    };
    const auto undo = [this] { ASSERT_TRUE(undoManager.undo()); };
    const auto redo = [this] { ASSERT_TRUE(undoManager.redo()); };
    const auto newFigure = [this] { step([&] { giveFigure(b); }); };
    const auto deleteFigure = [this] { step([&] { ASSERT_TRUE(context->deleteObject(figure).ok()); }); };
    const auto newAnchor = [this] { step([&] { createLinkTarget(b, 0, QStringLiteral("end")); }); };
    const auto deleteAnchor = [this] { step([&] { ASSERT_TRUE(context->deleteObject(anchor).ok()); }); };
    const auto nothing = [] {};
    const auto then = [](auto first, auto second) {
        return [first, second] {
            first();
            second();
        };
    };
    const Case cases[] = {
        {"new figure", nothing, newFigure, 1, 0},
        {"undo of a new figure", newFigure, undo, 1, 0},
        {"redo of a new figure", then(newFigure, undo), redo, 1, 0},
        {"deleted figure", nothing, deleteFigure, 1, 0},
        {"undo of a deleted figure", deleteFigure, undo, 1, 0},
        {"redo of a deleted figure", then(deleteFigure, undo), redo, 1, 0},
        {"figure moved into the note", nothing, [this] { step([&] { figure->setNote(note); }); }, 1, 0},
        {"figure moved to another paragraph", nothing, [this] { step([&] { figure->setParagraph(b); }); }, 1, 0},
        {"undo of a figure's move", [this] { step([&] { figure->setNote(note); }); }, undo, 1, 0},
        {"figure's legend written", nothing, [this] { step([&] { figure->setLegend(QStringLiteral("A")); }); }, 0, 0},
        {"new anchor", nothing, newAnchor, 0, 1},
        {"undo of a new anchor", newAnchor, undo, 0, 1},
        {"redo of a new anchor", then(newAnchor, undo), redo, 0, 1},
        {"deleted anchor", nothing, deleteAnchor, 0, 1},
        {"undo of a deleted anchor", deleteAnchor, undo, 0, 1},
        {"redo of a deleted anchor", then(deleteAnchor, undo), redo, 0, 1},
        {"anchor moved to another paragraph", nothing, [this] { step([&] { anchor->setParagraph(b); }); }, 0, 1},
        {"anchor renamed", nothing, [this] { step([&] { anchor->setName(QStringLiteral("begin")); }); }, 0, 0},
        {"anchor's index written", nothing, [this] { step([&] { anchor->setCharacterIndex(5); }); }, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.prepare();
        DocumentChanges *changes = DocumentChanges::of(context.get());
        QObject receiver;
        QList<qsizetype> figuresSeen;
        QList<qsizetype> anchorsSeen;
        int otherNotices = 0;
        QObject::connect(changes, &DocumentChanges::figuresChanged, &receiver, [&] { figuresSeen.append(figuresInTexts()); });
        QObject::connect(changes, &DocumentChanges::linkTargetsChanged, &receiver, [&] { anchorsSeen.append(anchorsInTexts()); });
        for (DocumentChanges::Signal other : {&DocumentChanges::tablesChanged, &DocumentChanges::moviesChanged,
                                              &DocumentChanges::pdfObjectsChanged, &DocumentChanges::fileReferencesChanged})
            QObject::connect(changes, other, &receiver, [&] { ++otherNotices; });

        c.change();
        EXPECT_EQ(figuresSeen.size(), c.figureNotices);
        EXPECT_EQ(anchorsSeen.size(), c.anchorNotices);
        EXPECT_EQ(otherNotices, 0);
        if (!figuresSeen.isEmpty()) {
            EXPECT_EQ(figuresSeen.last(), figuresInTexts()) << "the notice comes when the change is whole";
        }
        if (!anchorsSeen.isEmpty()) {
            EXPECT_EQ(anchorsSeen.last(), anchorsInTexts()) << "the notice comes when the change is whole";
        }
    }
}

// A renamed anchor is no change of the document's anchors: it tells those who show it itself, once.
TEST_F(DerivedNoticesTest, ARenamedAnchorAnnouncesItselfOnce)
{
    ChangeRecorder feed(context.get(), &DocumentChanges::linkTargetsChanged);
    QStringList keys;
    QObject receiver;
    QObject::connect(anchor->changeNotifier(), &ObjectChangeNotifier::valueDidChange, &receiver,
                     [&](const QString &key) { keys.append(key); });
    step([&] { anchor->setName(QStringLiteral("begin")); });
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(keys, (QStringList{QStringLiteral("name"), QStringLiteral("name")}));
    EXPECT_EQ(anchor->name(), QStringLiteral("start"));
    EXPECT_EQ(feed.count(), 0);
}

// A table is announced as a table only, and a deleted paragraph takes its items and anchors with it: each
// list hears of it.
TEST_F(DerivedNoticesTest, ItemsAreAnnouncedByKindAndGoWithTheirParagraph)
{
    ChangeRecorder tables(context.get(), &DocumentChanges::tablesChanged);
    ChangeRecorder figures(context.get(), &DocumentChanges::figuresChanged);
    ChangeRecorder anchors(context.get(), &DocumentChanges::linkTargetsChanged);
    auto *table = context->insert<DataTable>(EntityName::dataTable);
    table->setNote(note);
    EXPECT_EQ(tables.count(), 1);
    EXPECT_EQ(figures.count(), 0);

    step([&] { ASSERT_TRUE(context->deleteObject(a).ok()); });
    EXPECT_TRUE(figure->isDeleted());
    EXPECT_TRUE(anchor->isDeleted());
    EXPECT_GE(figures.count(), 1);
    EXPECT_GE(anchors.count(), 1);
    EXPECT_EQ(figuresInTexts(), 0);
}

} // namespace
} // namespace qw::test
