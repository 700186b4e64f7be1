/*
 * Checks what figures, movies, PDFs, tables and file references have in common as items of a text:
 * frame, text flow, alignment, owner and the lookup of their file. Items are mostly made through a
 * TextHolder on a paragraph or note, which becomes their owner; a few are inserted straight into a
 * context to see what they read without one. Several getters fall back on a default while nothing
 * is stored, so the tests look at stored values as well as read ones.
 */
#include "ItemsFixture.h"

#include "items/TextHolder.h"
#include "model/DataTable.h"
#include "model/Figure.h"
#include "model/ItemResourceFile.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "model/FileReference.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "model/settings/DocumentDefaults.h"

namespace qw::test {
namespace {

using ParagraphItemTest = ItemsFixture;

TEST_F(ParagraphItemTest, FrameDefaultsAndPartialWrites)
{
    TextHolder holder(makePlacedParagraph());
    const QList<ParagraphItem *> items = {holder.createFigure(), holder.createMovie(), holder.createPDFObject(),
                                          holder.createDataTable()};
    for (ParagraphItem *item : items) {
        EXPECT_EQ(item->origin(), QPointF(50, 50));
        EXPECT_EQ(item->size(), QSizeF(200, 150));
        // The origin and size above are defaults supplied on reading. The stored frame is still
        // empty, so an item that was never placed can be told from one placed at (50, 50).
        EXPECT_FALSE(item->frameValue());
    }
    // Writing one half of the frame stores a whole frame: the missing half comes from the default,
    // here the size 200 by 150.
    items[0]->setOrigin(QPointF(10, 20));
    EXPECT_EQ(items[0]->frameValue(), QRectF(10, 20, 200, 150));
    items[1]->setSize(QSizeF(300, 100));
    EXPECT_EQ(items[1]->frameValue(), QRectF(50, 50, 300, 100));
    items[2]->setFrameValue(QRectF(5, 6, 70, 80));
    // With a frame already stored, the other half comes from that frame and not from the default,
    // so 70 by 80 stays.
    items[2]->setOrigin(QPointF(1, 2));
    EXPECT_EQ(items[2]->frameValue(), QRectF(1, 2, 70, 80));
    items[2]->setSize(QSizeF(-3, 0));
    EXPECT_EQ(items[2]->frameValue(), QRectF(1, 2, -3, 0)) << "stored unchecked";
}

TEST_F(ParagraphItemTest, FrameSurvivesSaving)
{
    Figure *figure = TextHolder(makePlacedParagraph()).createFigure();
    // The fractions show that saving does not round a frame to whole numbers.
    figure->setFrameValue(QRectF(1.5, 2.5, 300.25, 40));
    ASSERT_TRUE(context->save().ok());
    const QUuid id = figure->id();
    // A second context on the same file shares no objects with the first, so the frame read below
    // must come from disk. The figure is looked up by its id for the same reason.
    Result<std::unique_ptr<ObjectContext>> reopened =
        ObjectContext::open(DocumentModel::shared(), folder.filePath(QStringLiteral("working.qwr/contents.qwrsq")));
    ASSERT_TRUE(reopened.ok());
    Figure *loaded = findObject<Figure>(**reopened, id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->frameValue(), QRectF(1.5, 2.5, 300.25, 40));
}

TEST_F(ParagraphItemTest, FileReferenceAlwaysFlowsAndKeepsLeft)
{
    FileReference *reference = TextHolder(makePlacedParagraph()).createFileReference();
    // Both writes go against the fixed answers, and the reads below must not follow them.
    reference->setTextFlow(false);
    reference->setLeftAligned(false);
    EXPECT_TRUE(reference->textFlow());
    EXPECT_TRUE(reference->leftAligned());
    // Unlike the other kinds, a new reference has a frame value from the start, and a smaller one.
    EXPECT_EQ(reference->frameValue(), QRectF(50, 50, 25, 15));
    EXPECT_EQ(reference->legend(), QString());
}

TEST_F(ParagraphItemTest, TextFlowFollowsTheDocumentSettingOnInsertion)
{
    TextHolder holder(makePlacedParagraph());
    EXPECT_FALSE(holder.createFigure()->textFlow());
    // The setting is consulted at each creation: the figure made before the switch reads false,
    // the movie and the table made after it read true.
    defaults->setParagraphItemTextFlow(true);
    EXPECT_TRUE(holder.createMovie()->textFlow());
    EXPECT_TRUE(holder.createDataTable()->textFlow());

    // Outside an open document nothing is stored and the item reads false.
    ObjectContext loose(DocumentModel::shared());
    auto *figure = loose.insert<Figure>(EntityName::figure);
    // An invalid value means that nothing was stored, which the getter alone could not show, since
    // it reads false in both cases.
    EXPECT_FALSE(figure->value(QStringLiteral("textFlow")).isValid());
    EXPECT_FALSE(figure->textFlow());
}

TEST_F(ParagraphItemTest, WritingTextFlowAnnouncesEvenWithoutChange)
{
    Figure *figure = TextHolder(makePlacedParagraph()).createFigure();
    int announced = 0;
    QObject::connect(figure->changeNotifier(), &ObjectChangeNotifier::valueDidChange, [&](const QString &key) {
        // The comparison adds 1 for the wanted key and 0 for others, so announcements of other
        // values do not disturb the count.
        announced += key == QLatin1String("textFlow");
    });
    // The flag reads false already, so neither write changes it, and still both must be announced.
    figure->setTextFlow(false);
    figure->setTextFlow(false);
    EXPECT_EQ(announced, 2);
}

TEST_F(ParagraphItemTest, OwnersOfParagraphAndNoteItems)
{
    Paragraph *paragraph = makePlacedParagraph();
    Note *note = makeNote(paragraph);
    Figure *inNote = TextHolder(note).createFigure();
    EXPECT_EQ(inNote->owner(), note);
    // The way to the paragraph leads through the note. A note without a paragraph ends it in null,
    // while owner() still gives the note.
    EXPECT_EQ(inNote->owningParagraph(), paragraph);

    Note *loneNote = context->insert<Note>(EntityName::note);
    Figure *inLoneNote = TextHolder(loneNote).createFigure();
    EXPECT_EQ(inLoneNote->owner(), loneNote);
    EXPECT_EQ(inLoneNote->owningParagraph(), nullptr);

    auto *orphan = context->insert<Figure>(EntityName::figure);
    EXPECT_EQ(orphan->owner(), nullptr);
    EXPECT_EQ(orphan->owningParagraph(), nullptr);
}

// Setting one owner clears the other on both sides: the item's own reference becomes null and the
// former owner's list loses the item.
TEST_F(ParagraphItemTest, AnItemHasExactlyOneOwner)
{
    Paragraph *paragraph = makePlacedParagraph();
    Note *note = makeNote(paragraph);
    Figure *figure = TextHolder(paragraph).createFigure();
    figure->setNote(note);
    EXPECT_EQ(figure->paragraph(), nullptr);
    EXPECT_EQ(TextHolder(paragraph).items(ParagraphItemKind::figure).size(), 0);
    figure->setParagraph(paragraph);
    EXPECT_EQ(figure->note(), nullptr);
    EXPECT_EQ(TextHolder(note).items(ParagraphItemKind::figure).size(), 0);
}

// A stored name counts only if it is a plain file name. Empty names, dot names and names with a
// folder in them would lead to a folder or out of the resources, so they give an empty path.
TEST_F(ParagraphItemTest, HostileFileNamesCountAsNoFile)
{
    Figure *figure = TextHolder(makePlacedParagraph()).createFigure();
    for (const QString &name : {QString(), QStringLiteral(".."), QStringLiteral("../contents.qwrsq"),
                                QStringLiteral("/etc/passwd"), QStringLiteral(".")}) {
        // Written by key, so the name is in the store as it stands and the lookup has to turn it
        // down.
        figure->setValue(QStringLiteral("imageFileName"), name);
        EXPECT_TRUE(ItemResourceFile::filePath(figure).isEmpty()) << name.toStdString();
    }
}

} // namespace
} // namespace qw::test
