#include "DocumentFixture.h"

#include "model/DocumentModel.h"
#include "model/LinkTarget.h"
#include "model/Note.h"
#include "model/Paragraph.h"

#include <QPointer>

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

} // namespace
} // namespace qw::test
