/*
 * Checks that deleting an item, directly or with the paragraph that holds it, can be undone and
 * redone together with the item's resource file. The fixture's makeItem() builds an item and then
 * empties the undo history, so a test can tell its own step from the setup. One parameterized test
 * takes five kinds through delete, undo, redo and undo again; the other tests cover an earlier
 * action, a name taken in between, a cascading delete and a refused one. A file is followed by
 * name: it moves from resourceNames() to deletedNames() and back.
 */
#include "ItemsFixture.h"

#include "items/FigureImage.h"
#include "items/ItemDeletion.h"
#include "items/TextHolder.h"
#include "model/DataTable.h"
#include "model/Figure.h"
#include "model/FileReference.h"
#include "model/ItemResourceFile.h"
#include "model/Movie.h"
#include "model/PDFObject.h"

namespace qw::test {
namespace {

class ItemDeletionTest : public ItemsFixture
{
protected:
    // An item of the kind in a placed paragraph, with a file named `name` in the resources for the kinds
    // that have one.
    ParagraphItem *makeItem(ParagraphItemKind kind, const QString &name)
    {
        // Kept in the member so that a test can check the item returns to this very paragraph. A
        // second call replaces it.
        paragraph = makePlacedParagraph();
        TextHolder holder(paragraph);
        ParagraphItem *item = nullptr;
        // Each kind goes in at character index 4, the index the by-kind test expects again after
        // undo.
        switch (kind) {
        case ParagraphItemKind::figure: {
            Figure *figure = holder.attachFigure(nullptr, 4);
            // The 4 by 3 size is what later tells this picture from another one stored under the
            // same name.
            FigureImage::storeImageFileName(figure, addResource(writeImage(name, 4, 3), name));
            item = figure;
            break;
        }
        case ParagraphItemKind::movie: {
            // `name` plays no part here, as the movie comes from the test data.
            Result<Movie *> movie = holder.addMovieFromFile(itemsTestData(QStringLiteral("landscape.mp4")), 4);
            // A failed import becomes null, which the by-kind test stops on before it uses the
            // item.
            item = movie ? *movie : nullptr;
            break;
        }
        case ParagraphItemKind::pdfObject: {
            Result<PDFObject *> pdf = holder.addPDFFromFile(writePdf(name, 1), 4);
            item = pdf ? *pdf : nullptr;
            break;
        }
        case ParagraphItemKind::table: item = holder.attachTable(nullptr, 4); break;
        case ParagraphItemKind::fileReference: item = holder.attachFileReference(nullptr, 4); break;
        }
        // Queued work runs before the history is emptied, so an action it registers is dropped as
        // well and cannot count as a step of the test.
        drainMainQueue();
        undoManager.removeAllActions();
        return item;
    }

    Paragraph *paragraph = nullptr;
};

struct KindCase
{
    ParagraphItemKind kind;
    const char *fileName; // empty for kinds without a file
    const char *actionName;
    // The signal a ChangeRecorder counts: the deletion, its undo and its redo are each expected to
    // add one.
    DocumentChanges::Signal notice;
};

class ItemDeletionByKind : public ItemDeletionTest, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(ItemDeletionByKind, DeleteUndoRedoIsOneStepWithTheFile)
{
    const KindCase &kind = GetParam();
    ParagraphItem *item = makeItem(kind.kind, QString::fromLatin1(kind.fileName));
    ASSERT_TRUE(item);
    // The name and the list are read before the deletion, as the state both undos have to bring
    // back.
    const QString fileName = ItemResourceFile::fileName(item);
    const QStringList filesBefore = resourceNames();
    const QUuid id = item->id();
    ChangeRecorder notices(context.get(), kind.notice);

    ASSERT_TRUE(ItemDeletion::deleteItem(item).ok());
    EXPECT_TRUE(item->isDeleted());
    EXPECT_EQ(notices.count(), 1);
    EXPECT_EQ(undoManager.undoActionName(), QString::fromLatin1(kind.actionName));
    // The item's own file name decides here, so a table or file reference skips the file checks.
    if (!fileName.isEmpty()) {
        // The file has to be set aside, not destroyed: it leaves the resources and turns up among
        // the deleted names, from where undo can fetch it.
        EXPECT_FALSE(resourceNames().contains(fileName));
        EXPECT_EQ(deletedNames(), QStringList({fileName}));
    }

    ASSERT_TRUE(undoManager.undo());
    drainMainQueue();
    EXPECT_FALSE(item->isDeleted());
    // The fetch must return the same pointer, once. Undo revives the object itself; a new object
    // with the same id would fail here.
    Result<QList<ManagedObject *>> found =
        context->fetch(FetchRequest(ParagraphItem::entityName(kind.kind)).whereEqual(QStringLiteral("id"), id));
    EXPECT_EQ(*found, QList<ManagedObject *>({item}));
    EXPECT_EQ(item->paragraph(), paragraph);
    EXPECT_EQ(item->characterIndex(), 4);
    EXPECT_EQ(ItemResourceFile::fileName(item), fileName);
    EXPECT_EQ(resourceNames(), filesBefore);
    // An empty list shows that the file was moved back, not copied.
    EXPECT_TRUE(deletedNames().isEmpty());
    // The count is a running total: 1 after the deletion, 2 after this undo, 3 after the redo.
    EXPECT_EQ(notices.count(), 2);
    EXPECT_FALSE(undoManager.canUndo()) << "one step: nothing earlier was undone";

    ASSERT_TRUE(undoManager.redo());
    drainMainQueue();
    EXPECT_TRUE(item->isDeleted());
    EXPECT_EQ(notices.count(), 3);
    if (!fileName.isEmpty()) {
        EXPECT_EQ(deletedNames(), QStringList({fileName}));
    }

    // The second undo shows that redo set the file aside in a way that can be reversed again.
    ASSERT_TRUE(undoManager.undo());
    drainMainQueue();
    EXPECT_FALSE(item->isDeleted());
    EXPECT_EQ(ItemResourceFile::fileName(item), fileName);
    EXPECT_EQ(resourceNames(), filesBefore);
}

// A further kind needs a row here and a case in makeItem(), which otherwise returns null for it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ItemDeletionByKind,
    ::testing::Values(KindCase{ParagraphItemKind::figure, "photo.png", "Delete Figure", &DocumentChanges::figuresChanged},
                      KindCase{ParagraphItemKind::movie, "landscape.mp4", "Delete Movie", &DocumentChanges::moviesChanged},
                      KindCase{ParagraphItemKind::pdfObject, "paper.pdf", "Delete PDF", &DocumentChanges::pdfObjectsChanged},
                      KindCase{ParagraphItemKind::table, "", "Delete Table", &DocumentChanges::tablesChanged},
                      KindCase{ParagraphItemKind::fileReference, "", "Delete File Reference", &DocumentChanges::fileReferencesChanged}));

TEST_F(ItemDeletionTest, UndoLeavesAnEarlierActionAlone)
{
    ParagraphItem *figure = makeItem(ParagraphItemKind::figure, QStringLiteral("photo.png"));
    // The title change gets a closed group of its own. If the deletion joined that group, the
    // single undo below would also take back the title.
    undoManager.beginUndoGrouping();
    paragraph->setTitle(QStringLiteral("Renamed"));
    undoManager.endUndoGrouping();
    ASSERT_TRUE(ItemDeletion::deleteItem(figure).ok());
    ASSERT_TRUE(undoManager.undo());
    drainMainQueue();
    EXPECT_EQ(paragraph->title(), QStringLiteral("Renamed"));
    EXPECT_FALSE(figure->isDeleted());
}

TEST_F(ItemDeletionTest, ThePreferredNameIsTakenMeanwhile)
{
    ParagraphItem *figure = makeItem(ParagraphItemKind::figure, QStringLiteral("photo.png"));
    ASSERT_TRUE(ItemDeletion::deleteItem(figure).ok());
    // The newcomer takes the name the deletion freed, so undo cannot put the old file back under
    // photo.png.
    addResource(writeImage(QStringLiteral("other.png"), 2, 2), QStringLiteral("photo.png"));
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(ItemResourceFile::fileName(figure), QStringLiteral("photo_1.png"));
    // The size proves that the item points to its own 4 by 3 picture and not to the 2 by 2
    // newcomer.
    EXPECT_EQ(QImage(FigureImage::imageFilePath(static_cast<Figure *>(figure))).size(), QSize(4, 3));
}

TEST_F(ItemDeletionTest, DeletingTheParagraphPutsItsItemFilesAsideWithUndo)
{
    ParagraphItem *figure = makeItem(ParagraphItemKind::figure, QStringLiteral("photo.png"));
    Note *note = makeNote(paragraph);
    // This PDF hangs on the side note, so deleting the paragraph has to reach it through the note.
    Result<PDFObject *> pdf = TextHolder(note).addPDFFromFile(writePdf(QStringLiteral("side.pdf"), 1), 0);
    ASSERT_TRUE(pdf.ok());
    drainMainQueue();
    // makeItem() emptied the history before the note and the PDF were added, so it is emptied
    // again.
    undoManager.removeAllActions();

    // The deletion goes straight to the context here, not through ItemDeletion, so the test opens
    // the group that lets one undo restore the paragraph, the note and both items.
    undoManager.beginUndoGrouping();
    ASSERT_TRUE(context->deleteObject(paragraph).ok());
    undoManager.endUndoGrouping();
    EXPECT_TRUE(figure->isDeleted() && (*pdf)->isDeleted());
    EXPECT_TRUE(resourceNames().isEmpty());
    EXPECT_EQ(deletedNames(), QStringList({QStringLiteral("photo.png"), QStringLiteral("side.pdf")}));

    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(figure->paragraph(), paragraph);
    EXPECT_EQ((*pdf)->note(), note);
    EXPECT_EQ(resourceNames(), QStringList({QStringLiteral("photo.png"), QStringLiteral("side.pdf")}));
    EXPECT_EQ(ItemResourceFile::fileName(*pdf), QStringLiteral("side.pdf"));

    ASSERT_TRUE(undoManager.redo());
    EXPECT_TRUE(resourceNames().isEmpty());
    EXPECT_EQ(deletedNames().size(), 2);
}

TEST_F(ItemDeletionTest, FileItemsOutsideAnOpenDocumentAreNotDeleted)
{
    ParagraphItem *figure = makeItem(ParagraphItemKind::figure, QStringLiteral("photo.png"));
    // The document object still exists but can no longer be found in the registry.
    DocumentRegistry::unregisterDocument(document.get());
    EXPECT_FALSE(ItemDeletion::deleteItem(figure).ok());
    // A refused deletion must change neither half: the item stays alive and its file stays in the
    // resources.
    EXPECT_FALSE(figure->isDeleted());
    EXPECT_EQ(resourceNames(), QStringList({QStringLiteral("photo.png")}));
}

} // namespace
} // namespace qw::test
