/*
 * Copying an item leaves a kept copy of its file in a folder of the run, and these tests check
 * that a paste gives the bytes as they were copied. The usual path is makeItem, then
 * ItemPasteboard::mimeData, then some loss of the original (deleted, purged, its document closed,
 * its name taken), then paste, while keptNames shows what the folder holds. Neither copying nor
 * pasting is handed the CopiedItemFiles object; it is reached through CopiedItemFiles::current(),
 * so it has to exist before the first copy. Each QMimeData must outlive its paste, since a kept
 * file goes with the last copy naming it.
 */
#include "ClipboardFixture.h"

#include "items/CopiedItemFiles.h"
#include "items/FigureImage.h"
#include "items/ItemDeletion.h"
#include "items/ItemPasteboard.h"
#include "items/TextHolder.h"
#include "model/Figure.h"
#include "model/ItemResourceFile.h"
#include "model/Movie.h"
#include "model/PDFObject.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace qw::test {
namespace {

// A file that cannot be opened reads as empty, just as an empty one does. Comparing two results
// therefore proves something only when one side is known to hold bytes, which the by-fate test
// asserts before it copies.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two open documents and the kept files of this run, in a folder of the test's own.
class CopiedItemFilesTest : public ClipboardFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because runsFolder() lies inside its folder. An empty folderPath()
        // means there is nowhere to keep files, and the fatal assertion then keeps the test body
        // from running.
        ClipboardFixture::SetUp();
        copiedFiles = std::make_unique<CopiedItemFiles>(runsFolder());
        ASSERT_FALSE(copiedFiles->folderPath().isEmpty());
    }

    void TearDown() override
    {
        // Given up before the base fixture whose folder holds the kept files. GoogleTest calls
        // TearDown after a failed SetUp as well, and resetting a null pointer does nothing.
        copiedFiles.reset();
        ClipboardFixture::TearDown();
    }

    // The parent of the folders of single runs: CopiedItemFiles makes its own folder in here, and
    // the last test puts folders of other runs beside it.
    QString runsFolder() const { return folder.filePath(QStringLiteral("runs")); }

    // The kept files (the run's lock aside).
    QStringList keptNames() const
    {
        QStringList names = TestResources::entries(copiedFiles->folderPath());
        names.removeAll(QStringLiteral("run.lock"));
        return names;
    }

    // An item of the kind with a file of its own in a placed paragraph of the first document.
    ParagraphItem *makeItem(ParagraphItemKind kind)
    {
        // Each call places a paragraph of its own, so two items made in one test never share one
        // and both can go in at position 0.
        TextHolder holder(makePlacedParagraph());
        ParagraphItem *item = nullptr;
        switch (kind) {
        case ParagraphItemKind::figure: {
            Figure *figure = holder.attachFigure(nullptr, 0);
            // A figure takes two steps, first attached without a picture and then given a file
            // name. The 4 by 3 size matters to the test that tells this picture from an 8 by 6 one
            // under the same name.
            FigureImage::storeImageFileName(figure, addResource(writeImage(QStringLiteral("image.png"), 4, 3),
                                                                QStringLiteral("image.png")));
            item = figure;
            break;
        }
        case ParagraphItemKind::movie: item = *holder.addMovieFromFile(itemsTestData(QStringLiteral("landscape.mp4")), 0); break;
        case ParagraphItemKind::pdfObject: item = *holder.addPDFFromFile(writePdf(QStringLiteral("slides.pdf"), 2), 0); break;
        // These kinds get no item here and the result is null, so a test using them would stop at
        // its check of the original.
        case ParagraphItemKind::table:
        case ParagraphItemKind::fileReference: break;
        }
        // Queued work runs before the undo actions are cleared, so that whatever it registers is
        // cleared too and the test begins with the item made and nothing to undo.
        drainMainQueue();
        undoManager.removeAllActions();
        return item;
    }

    // Reads the data into a document as a paste handler does.
    static Result<ParagraphItem *> paste(OwningDocument *into, const QMimeData &data)
    {
        // ItemPasteboard::read takes no document; it learns the receiving one from this object,
        // which must therefore live until the read returns.
        ItemProviderContext receiving(into);
        return ItemPasteboard::read(data);
    }

    // The first document closed: no longer open, and its files gone with it (emptied on closing, removed
    // by another program, the package put into the Trash).
    void closeFirstDocument()
    {
        // Only the registration and the files go: the document object and its context stay alive.
        // A failed assertion below returns from this helper alone, and the calling test goes on.
        DocumentRegistry::unregisterDocument(document.get());
        for (const QString &resourceFolder : {resources->packageResources(), resources->deletedResources(), resources->resourcesFolderPath()})
            ASSERT_TRUE(QDir(resourceFolder).removeRecursively());
    }

    std::unique_ptr<CopiedItemFiles> copiedFiles;
};

// What happens to the original between copy and paste. All three begin with the item's deletion;
// the second also removes the DeletedResources folder, and the third closes the document and
// pastes into the other one.
enum class Fate { deleted, deletedAndPurged, documentClosed };

struct FateCase
{
    ParagraphItemKind kind;
    Fate fate;
    // Becomes the end of the test's name, so it must be unique in the list and made of letters,
    // digits or underscores.
    const char *name;
};

class CopiedItemFilesByFate : public CopiedItemFilesTest, public ::testing::WithParamInterface<FateCase>
{
};

TEST_P(CopiedItemFilesByFate, aCopiedItemIsPastedWithItsFileWhateverBecameOfTheOriginal)
{
    const FateCase &test = GetParam();
    ParagraphItem *original = makeItem(test.kind);
    ASSERT_TRUE(original);
    // Path and bytes are read while the original still exists; after the deletion below the
    // pointer must not be used.
    const QByteArray originalBytes = contents(ItemResourceFile::filePath(original));
    ASSERT_FALSE(originalBytes.isEmpty());
    const std::unique_ptr<QMimeData> copied = ItemPasteboard::mimeData(*original);

    ASSERT_TRUE(ItemDeletion::deleteItem(original).ok());
    if (test.fate == Fate::deletedAndPurged) {
        ASSERT_TRUE(QDir(resources->deletedResources()).removeRecursively());
    }
    if (test.fate == Fate::documentClosed)
        closeFirstDocument();
    OwningDocument *receiving = test.fate == Fate::documentClosed ? otherDocument.get() : document.get();

    const Result<ParagraphItem *> pasted = paste(receiving, *copied);
    ASSERT_TRUE(pasted.ok()) << pasted.error().localizedDescription.toStdString();
    EXPECT_EQ((*pasted)->kind(), test.kind);
    EXPECT_EQ((*pasted)->context(), receiving->objectContext());
    const QString pastedFile = ItemResourceFile::filePath(*pasted);
    EXPECT_EQ(contents(pastedFile), originalBytes) << "the pasted item shows what was copied";
    // The expected folder has its symbolic links resolved and the pasted path has not, so the two
    // agree only if filePath already gives the real place inside the package.
    EXPECT_EQ(QFileInfo(pastedFile).absolutePath(),
              QFileInfo(QDir(receiving->resources()->packageFolderPath()).filePath(QStringLiteral("Resources"))).canonicalFilePath())
        << "the file is the receiving document's own";
    EXPECT_EQ(keptNames().size(), 1) << "the kept file stays for the next paste";
}

// Three kinds with three fates each make nine cases. Another kind needs its rows here and a branch
// in makeItem, which otherwise returns null for it.
INSTANTIATE_TEST_SUITE_P(
    KindsAndFates, CopiedItemFilesByFate,
    ::testing::Values(FateCase{ParagraphItemKind::figure, Fate::deleted, "figureDeleted"},
                      FateCase{ParagraphItemKind::figure, Fate::deletedAndPurged, "figureDeletedAndPurged"},
                      FateCase{ParagraphItemKind::figure, Fate::documentClosed, "figureOfClosedDocument"},
                      FateCase{ParagraphItemKind::movie, Fate::deleted, "movieDeleted"},
                      FateCase{ParagraphItemKind::movie, Fate::deletedAndPurged, "movieDeletedAndPurged"},
                      FateCase{ParagraphItemKind::movie, Fate::documentClosed, "movieOfClosedDocument"},
                      FateCase{ParagraphItemKind::pdfObject, Fate::deleted, "pdfDeleted"},
                      FateCase{ParagraphItemKind::pdfObject, Fate::deletedAndPurged, "pdfDeletedAndPurged"},
                      FateCase{ParagraphItemKind::pdfObject, Fate::documentClosed, "pdfOfClosedDocument"}),
    [](const ::testing::TestParamInfo<FateCase> &info) { return std::string(info.param.name); });

TEST_F(CopiedItemFilesTest, thePasteTakesTheCopiedPictureEvenWhereAnotherHasTakenItsName)
{
    auto *original = static_cast<Figure *>(makeItem(ParagraphItemKind::figure));
    const std::unique_ptr<QMimeData> copied = ItemPasteboard::mimeData(*original);
    ASSERT_TRUE(ItemDeletion::deleteItem(original).ok());
    // The deletion has freed the name, so the new picture gets image.png again. The assertion
    // below confirms it; under another name the test would not show which of two pictures a paste
    // takes.
    Figure *successor = TextHolder(makePlacedParagraph()).attachFigure(nullptr, 0);
    FigureImage::storeImageFileName(successor, addResource(writeImage(QStringLiteral("other.png"), 8, 6), QStringLiteral("image.png")));
    ASSERT_EQ(successor->imageFileName(), QStringLiteral("image.png"));

    const Result<ParagraphItem *> pasted = paste(document.get(), *copied);
    ASSERT_TRUE(pasted.ok()) << pasted.error().localizedDescription.toStdString();
    EXPECT_EQ(FigureImage::image(static_cast<Figure *>(*pasted)).size(), QSize(4, 3));
}

// The first copy of a figure stays on the clipboard while another picture takes the figure's path and a
// copy of that one goes into the selection: each copy pastes its own picture.
TEST_F(CopiedItemFilesTest, eachCopyPastesItsOwnFileWhateverHasTakenItsPathSince)
{
    auto *first = static_cast<Figure *>(makeItem(ParagraphItemKind::figure));
    const QString path = ItemResourceFile::filePath(first);
    const QByteArray firstBytes = contents(path);
    const std::unique_ptr<QMimeData> firstCopy = ItemPasteboard::mimeData(*first);
    // Deleted, and its document closed: the put-aside file is gone, and the name is free again.
    ASSERT_TRUE(ItemDeletion::deleteItem(first).ok());
    ASSERT_TRUE(QDir(resources->deletedResources()).removeRecursively());
    Figure *second = TextHolder(makePlacedParagraph()).attachFigure(nullptr, 0);
    FigureImage::storeImageFileName(second, addResource(writeImage(QStringLiteral("other.png"), 8, 6), QStringLiteral("image.png")));
    ASSERT_EQ(ItemResourceFile::filePath(second), path) << "the second picture has taken the first one's path";
    const QByteArray secondBytes = contents(path);
    ASSERT_NE(secondBytes, firstBytes);
    const std::unique_ptr<QMimeData> secondCopy = ItemPasteboard::mimeData(*second);

    // The first copy is pasted while its old path holds the second picture: a paste going by the
    // path alone would give secondBytes for it.
    const std::pair<const QMimeData *, QByteArray> copies[] = {{firstCopy.get(), firstBytes}, {secondCopy.get(), secondBytes}};
    for (const auto &[copy, bytes] : copies) {
        const Result<ParagraphItem *> pasted = paste(document.get(), *copy);
        ASSERT_TRUE(pasted.ok()) << pasted.error().localizedDescription.toStdString();
        EXPECT_EQ(contents(ItemResourceFile::filePath(*pasted)), bytes) << "the paste gives the item as it was copied";
    }
    // One path, two kept files: what is kept is told apart by the file that was copied, not by
    // where it lay.
    EXPECT_EQ(keptNames().size(), 2);
}

TEST_F(CopiedItemFilesTest, copyingAnItemAgainKeepsNoSecondFile)
{
    ParagraphItem *pdf = makeItem(ParagraphItemKind::pdfObject);
    // All three copies are held at once. Were each dropped before the next was made, a single kept
    // file would prove nothing about sharing.
    std::vector<std::unique_ptr<QMimeData>> copies;
    for (int copy = 0; copy < 3; ++copy)
        copies.push_back(ItemPasteboard::mimeData(*pdf));
    EXPECT_EQ(keptNames().size(), 1);
}

// A file is kept while a copy that names it lives (on the clipboard, in the selection or in a drag), and no
// longer: what is kept over a long session is bounded by what those hold.
TEST_F(CopiedItemFilesTest, aKeptFileGoesWithTheLastCopyThatNamesIt)
{
    ParagraphItem *figure = makeItem(ParagraphItemKind::figure);
    ParagraphItem *pdf = makeItem(ParagraphItemKind::pdfObject);
    const QByteArray pdfBytes = contents(ItemResourceFile::filePath(pdf));
    std::unique_ptr<QMimeData> clipboard = ItemPasteboard::mimeData(*figure);
    std::unique_ptr<QMimeData> selection = ItemPasteboard::mimeData(*figure);
    EXPECT_EQ(keptNames().size(), 1) << "two copies of one file share the kept file";

    // The selection lets go of the figure, but the clipboard still names it. Over the whole test
    // the number of kept files runs 1, 2, 1, 0.
    selection = ItemPasteboard::mimeData(*pdf);
    EXPECT_EQ(keptNames().size(), 2) << "the figure's file stays while the clipboard names it";
    clipboard.reset();
    EXPECT_EQ(keptNames().size(), 1) << "the figure's file goes with the last copy naming it";

    // With the original and the put-aside file both gone, only the kept file can supply the bytes.
    ASSERT_TRUE(ItemDeletion::deleteItem(pdf).ok());
    ASSERT_TRUE(QDir(resources->deletedResources()).removeRecursively());
    const Result<ParagraphItem *> pasted = paste(document.get(), *selection);
    ASSERT_TRUE(pasted.ok()) << pasted.error().localizedDescription.toStdString();
    EXPECT_EQ(contents(ItemResourceFile::filePath(*pasted)), pdfBytes) << "the copy still living keeps its file";
    selection.reset();
    EXPECT_TRUE(keptNames().isEmpty());
}

TEST_F(CopiedItemFilesTest, onAnotherDiskTheKeptFileIsACopyOfItsOwn)
{
    const QString otherDisk = QStringLiteral("/dev/shm");
    // A missing folder counts as not writable, so the test is skipped there too, as it is when
    // both folders share one file system.
    if (!QFileInfo(otherDisk).isWritable() || QStorageInfo(otherDisk) == QStorageInfo(folder.path()))
        GTEST_SKIP() << "No writable folder on another disk than the test's.";
    const QTemporaryDir runs(otherDisk + QStringLiteral("/quirewright-test-XXXXXX"));
    // make_unique runs before the assignment destroys the old object. Without this reset two would
    // live at once, and the old one's destructor would run after the new one's constructor.
    copiedFiles.reset();
    copiedFiles = std::make_unique<CopiedItemFiles>(runs.path());
    ParagraphItem *pdf = makeItem(ParagraphItemKind::pdfObject);
    const QByteArray originalBytes = contents(ItemResourceFile::filePath(pdf));
    const std::unique_ptr<QMimeData> copied = ItemPasteboard::mimeData(*pdf);
    const std::unique_ptr<QMimeData> copiedAgain = ItemPasteboard::mimeData(*pdf);
    ASSERT_EQ(keptNames().size(), 1) << "copying again keeps no second copy";

    ASSERT_TRUE(ItemDeletion::deleteItem(pdf).ok());
    ASSERT_TRUE(QDir(resources->deletedResources()).removeRecursively());
    const Result<ParagraphItem *> pasted = paste(document.get(), *copied);
    ASSERT_TRUE(pasted.ok()) << pasted.error().localizedDescription.toStdString();
    EXPECT_EQ(contents(ItemResourceFile::filePath(*pasted)), originalBytes);
}

TEST_F(CopiedItemFilesTest, anArchiveNamingAnyOtherPathPullsNoFileIntoTheDocument)
{
    auto *figure = static_cast<Figure *>(makeItem(ParagraphItemKind::figure));
    const QString resourcePath = ItemResourceFile::filePath(figure);
    const std::unique_ptr<QMimeData> copied = ItemPasteboard::mimeData(*figure);
    ASSERT_TRUE(ItemDeletion::deleteItem(figure).ok());
    // The kept file stays in place through the loop because the copy above still lives, so this
    // path names a file that exists and is refused all the same.
    const QString keptPath = QDir(copiedFiles->folderPath()).filePath(keptNames().value(0));
    // The crafted archives start from a genuine one and differ only in imageFilePath, so a refusal
    // comes from the path and not from a malformed archive.
    const ItemArchiveFormat::Root root =
        std::get<ItemArchiveFormat::Root>(ItemArchiveFormat::readRoot(copied->data(ItemArchive::typeIdentifier(ParagraphItemKind::figure))));
    const QString secret = writeImage(QStringLiteral("secret.png"), 2, 2);

    // Relative paths, a kept file named directly, detours through ".." and a plain path to a real
    // image. The fifth, for example, leaves the run's folder and enters it again by its own name,
    // ending at a file called 1.
    const QString hostilePaths[] = {
        QStringLiteral("../x"),
        QStringLiteral("image.png"),
        QStringLiteral("../../outside/secret.png"),
        keptPath,
        copiedFiles->folderPath() + QStringLiteral("/../") + QFileInfo(copiedFiles->folderPath()).fileName() + QStringLiteral("/1"),
        resourcePath + QStringLiteral("/.."),
        QFileInfo(resourcePath).absolutePath() + QStringLiteral("/../DeletedResources/image.png"),
        QFileInfo(resourcePath).absolutePath() + QStringLiteral("/../../outside/secret.png"),
        secret,
    };
    for (const QString &path : hostilePaths) {
        ItemArchiveFormat::IdentityValues identity = root.identityValues;
        identity.insert(QStringLiteral("imageFilePath"), path);
        QMimeData hostile;
        hostile.setData(ItemArchive::typeIdentifier(ParagraphItemKind::figure), crafted(root.attributeValues, identity));
        // Taken anew for each path, so that a refused paste which still left a figure in the store
        // would show up in the count below.
        const qsizetype figuresBefore = count(*context, EntityName::figure);

        const Result<ParagraphItem *> pasted = paste(document.get(), hostile);
        ASSERT_FALSE(pasted.ok()) << path.toStdString();
        EXPECT_EQ(pasted.error().code, 18) << path.toStdString();
        EXPECT_EQ(pasted.error().localizedDescription, QStringLiteral("The image file could not be copied.")) << path.toStdString();
        EXPECT_EQ(count(*context, EntityName::figure), figuresBefore) << path.toStdString();
    }
    // This can be empty only because the original figure was deleted before the loop, which took
    // its own file out of the resources.
    EXPECT_TRUE(resourceNames().isEmpty()) << "nothing was copied into the document";
}

TEST_F(CopiedItemFilesTest, aLinkOutOfAHostilePackageIsNeitherKeptNorPasted)
{
    const QString secret = writeImage(QStringLiteral("secret.png"), 2, 2);
    // The links form a chain: key.png in the resources folder leads to key.png in the package,
    // which leads to the picture outside. The figure then gets the name directly, without
    // addResource.
    ASSERT_TRUE(QFile::link(secret, resources->packageResources() + QStringLiteral("/key.png")));
    ASSERT_TRUE(QFile::link(resources->packageResources() + QStringLiteral("/key.png"),
                            resources->resourcesFolderPath() + QStringLiteral("/key.png")));
    Figure *figure = TextHolder(makePlacedParagraph()).attachFigure(nullptr, 0);
    FigureImage::storeImageFileName(figure, QStringLiteral("key.png"));

    const std::unique_ptr<QMimeData> copied = ItemPasteboard::mimeData(*figure);
    // Copying still gives clipboard data although no file is kept; the refusal comes at the paste,
    // with the same code 18 as for a crafted path.
    EXPECT_TRUE(keptNames().isEmpty());
    const Result<ParagraphItem *> pasted = paste(otherDocument.get(), *copied);
    ASSERT_FALSE(pasted.ok());
    EXPECT_EQ(pasted.error().code, 18);
    EXPECT_TRUE(TestResources::entries(otherResources->packageResources()).isEmpty());
}

// The lock file a run leaves when its process ends without giving it up.
void writeLockOfEndedRun(const QString &lockPath)
{
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    // Read while the process is known to have started, because QProcess reports 0 once it has
    // finished. Waiting for the end then makes this the id of a process that is gone.
    const qint64 pid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The lines follow QLockFile's layout, process id first and application name second. The id of
    // an ended process is what lets the lock count as stale.
    lock.write(QByteArray::number(pid) + "\nquirewright\n\n");
}

TEST_F(CopiedItemFilesTest, theKeptFilesGoWithTheRunAndWhatAnEndedRunLeftGoesWithTheNext)
{
    const std::unique_ptr<QMimeData> copied = ItemPasteboard::mimeData(*makeItem(ParagraphItemKind::figure));
    const QString ownFolder = copiedFiles->folderPath();
    ASSERT_EQ(keptNames().size(), 1);
    // The copy made above still lives, so this shows that the folder goes with its owner even
    // while a copy names a file in it.
    copiedFiles.reset();
    EXPECT_FALSE(QFileInfo::exists(ownFolder));
    EXPECT_EQ(CopiedItemFiles::current(), nullptr);

    const QDir runs(runsFolder());
    // Three neighbours with one file each, differing only in their lock: one left by an ended
    // process, one held during the test, and none at all for a run that has made its folder but
    // not yet locked it.
    for (const QString &name : {QStringLiteral("copied-items-ended"), QStringLiteral("copied-items-going"), QStringLiteral("copied-items-starting")}) {
        ASSERT_TRUE(runs.mkpath(name));
        QFile kept(runs.filePath(name + QStringLiteral("/1")));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    }
    writeLockOfEndedRun(runs.filePath(QStringLiteral("copied-items-ended/run.lock")));
    // Must stay in scope until the checks at the end, since its destructor releases the lock. The
    // zero timeout makes tryLock fail at once instead of waiting.
    QLockFile going(runs.filePath(QStringLiteral("copied-items-going/run.lock")));
    ASSERT_TRUE(going.tryLock(0));

    // Constructing the object is what clears out the ended run, so the neighbours have to be in
    // place before this line.
    copiedFiles = std::make_unique<CopiedItemFiles>(runsFolder());
    EXPECT_EQ(CopiedItemFiles::current(), copiedFiles.get());
    EXPECT_FALSE(runs.exists(QStringLiteral("copied-items-ended")));
    EXPECT_TRUE(runs.exists(QStringLiteral("copied-items-going/1"))) << "a run still going keeps its files";
    EXPECT_TRUE(runs.exists(QStringLiteral("copied-items-starting/1"))) << "a run making its folder keeps it";
}

} // namespace
} // namespace qw::test
