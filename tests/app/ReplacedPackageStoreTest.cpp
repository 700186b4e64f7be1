#include "LifecycleTestSupport.h"
#include "PackageTestSupport.h"

#include "app/FileOperations.h"
#include "app/LockFiles.h"
#include "app/NamedResourceFiles.h"
#include "app/PackageErrors.h"
#include "app/ResourceManager.h"
#include "app/WorkingCopyMarker.h"
#include "items/FigureImage.h"
#include "items/ItemDeletion.h"
#include "items/ItemInsertion.h"
#include "items/ItemPasteboard.h"
#include "items/TextHolder.h"
#include "model/Figure.h"
#include "model/ItemProviderContext.h"
#include "model/ItemResourceFile.h"
#include "model/PDFObject.h"
#include "model/Paragraph.h"
#include "platform/UndoManager.h"
#include "support/PictureBytes.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>

#include <optional>
#include <ostream>
#include <string>

using namespace qw;
using lifecycletest::text;


namespace {

const QString kPicture = QStringLiteral("Resources/picture.png");
const QString kHandout = QStringLiteral("handout.pdf");

// Another document's folder moved to the place of an open document's folder, which was moved aside: the
// open document's store is not the one in its package any more, and writing it there would lose the other
// document. "Other" holds "Other text", a picture of its own and a PDF item whose file is "handout.pdf";
// "Nine" is open with "First" saved and "First unsaved" in its working copy only, a picture of the same
// name and a PDF item naming a "handout.pdf" of its own.
class ReplacedPackageStoreTest : public lifecycletest::LifecycleTest
{
protected:
    void SetUp() override
    {
        const QString madeOther = makeDocument(delegate, QStringLiteral("Other"));
        retitle(madeOther, QStringLiteral("Other text"));
        addHandoutItem(madeOther, "other's handout");
        packagetest::writeFile(inside(madeOther, kPicture), "other's picture");
        nine = makeDocument(delegate, QStringLiteral("Nine"));
        addHandoutItem(nine, "nine's handout");
        packagetest::writeFile(inside(nine, kPicture), "nine's picture");

        document = delegate.openDocument(nine);
        ASSERT_NE(document, nullptr);
        firstSection(*document)->setTitle(QStringLiteral("First"));
        ASSERT_TRUE(delegate.saveDocument(document));
        firstSection(*document)->setTitle(QStringLiteral("First unsaved"));
        ASSERT_TRUE(document->persistentDocument()->flushToWorkingCopy().ok());
        workingCopy = document->activeContainerURL();

        moved = place(QStringLiteral("Nine-moved.qwr"));
        ASSERT_TRUE(QDir().rename(nine, moved));
        ASSERT_TRUE(QDir().rename(madeOther, nine));
        otherStore = fileBytes(inside(nine, QStringLiteral("contents.qwrsq")));
        alerts.clear();
    }

    void retitle(const QString &package, const QString &title)
    {
        QuirewrightDocument *opened = delegate.openDocument(package);
        ASSERT_NE(opened, nullptr);
        firstSection(*opened)->setTitle(title);
        ASSERT_TRUE(delegate.closeDocument(opened));
        test::drainMainQueue();
    }

    // A PDF item in a new paragraph of the closed package's first page, naming "handout.pdf", and its file.
    void addHandoutItem(const QString &package, const QByteArray &bytes)
    {
        packagetest::writeFile(inside(package, QStringLiteral("Resources/") + kHandout), bytes);
        QuirewrightDocument *opened = delegate.openDocument(package);
        ASSERT_NE(opened, nullptr);
        auto *pdf = opened->objectContext()->insert<PDFObject>(EntityName::pdfObject);
        pdf->setParagraph(test::insertParagraph(*opened->objectContext(), firstSection(*opened)->firstChapter()->firstPage(), 2.0));
        pdf->setValue(pdf->resourceFileKey(), kHandout);
        ASSERT_TRUE(delegate.closeDocument(opened));
        test::drainMainQueue();
    }

    // Each file that the items of the package's store name, with its bytes in the package's "Resources".
    static QMap<QString, QByteArray> namedFilesIn(const QString &package)
    {
        auto opened = PersistentDocument::openStoreFile(inside(package, kStoreFileName), PersistentStore::OpenMode::ReadOnly);
        if (!opened)
            return {{QStringLiteral("<unreadable store>"), opened.error().localizedDescription.toUtf8()}};
        QMap<QString, QByteArray> files;
        for (const QString &name : namedResourceFiles(*(*opened)->objectContext()))
            files.insert(name, fileBytes(inside(package, QStringLiteral("Resources/") + name)));
        return files;
    }

    // Entries and their contents (a digest of them) one a line, for messages a reader can compare.
    static std::string described(const QMap<QString, QByteArray> &entries)
    {
        std::string lines;
        for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
            lines += text(entry.key()) + ": " + QCryptographicHash::hash(entry.value(), QCryptographicHash::Sha1).toHex().left(12).toStdString() + "\n";
        return lines;
    }

    static QString inside(const QString &package, const QString &relative) { return package + QLatin1Char('/') + relative; }
    QString keptChanges() const { return place(QStringLiteral("Nine (kept changes).qwr")); }

    // "Nine.qwr" is still the other document, store and files.
    void expectOtherDocumentUntouched() const
    {
        EXPECT_EQ(fileBytes(inside(nine, QStringLiteral("contents.qwrsq"))), otherStore);
        EXPECT_EQ(storedSectionTitles(nine), QStringList{QStringLiteral("Other text")});
        EXPECT_EQ(fileBytes(inside(nine, kPicture)), "other's picture");
        EXPECT_EQ(fileBytes(inside(nine, QStringLiteral("Resources/") + kHandout)), "other's handout");
    }

    // The open document's changes, with the files its package had, are a document of their own.
    void expectChangesKeptAsOwnDocument() const
    {
        EXPECT_EQ(storedSectionTitles(keptChanges()), QStringList{QStringLiteral("First unsaved")});
        EXPECT_EQ(fileBytes(inside(keptChanges(), kPicture)), "nine's picture");
        EXPECT_EQ(fileBytes(inside(keptChanges(), QStringLiteral("Resources/") + kHandout)), "nine's handout");
        EXPECT_FALSE(QFileInfo::exists(workingCopy)) << "The kept changes are a document now; their working copy is not needed.";
    }

    // The window's undo manager for the cases that undo; it outlives the documents.
    UndoManager undoManager;
    AppDelegate delegate{settings()};
    QuirewrightDocument *document = nullptr;
    QString nine;
    QString moved;
    QString workingCopy;
    QByteArray otherStore;
};

// How the question about a replaced store is answered: "Keep as New Document", "Write Over" or Cancel.
struct Answer
{
    const char *name;
    std::optional<int> choice;
};

void PrintTo(const Answer &answer, std::ostream *out)
{
    *out << answer.name;
}

class ReplacedPackageStoreClosingTest : public ReplacedPackageStoreTest, public ::testing::WithParamInterface<Answer>
{
};

TEST_P(ReplacedPackageStoreClosingTest, ClosingAsksAndDoesWhatTheUserChose)
{
    const std::optional<int> choice = GetParam().choice;
    alerts.setChoiceAnswer(choice);
    EXPECT_EQ(delegate.closeDocument(document), choice.has_value());

    ASSERT_EQ(alerts.alerts().size(), 1u) << "Closing did not ask, or said more than the question.";
    const Alert question = alerts.alerts()[0];
    EXPECT_EQ(text(question.messageText),
              text(QStringLiteral("\"Nine.qwr\" was replaced by another program since this window last saved it.")));
    EXPECT_TRUE(question.informativeText.contains(QStringLiteral("\"Nine (kept changes).qwr\""))) << text(question.informativeText);
    EXPECT_EQ(alerts.lastChoices(), (QStringList{QStringLiteral("Keep as New Document"), QStringLiteral("Write Over")}));
    EXPECT_EQ(storedSectionTitles(moved), QStringList{QStringLiteral("First")});

    if (!choice) {
        EXPECT_FALSE(document->isClosed());
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_EQ(delegate.documents(), QList<QuirewrightDocument *>{document});
        expectOtherDocumentUntouched();
        EXPECT_TRUE(hasWorkingCopyMarker(workingCopy));
        EXPECT_FALSE(QFileInfo::exists(keptChanges()));
    } else if (*choice == 0) {
        EXPECT_TRUE(delegate.documents().isEmpty());
        expectOtherDocumentUntouched();
        expectChangesKeptAsOwnDocument();
    } else {
        EXPECT_TRUE(delegate.documents().isEmpty());
        EXPECT_EQ(storedSectionTitles(nine), QStringList{QStringLiteral("First unsaved")});
        EXPECT_EQ(fileBytes(inside(nine, QStringLiteral("Resources/") + kHandout)), "nine's handout")
            << "The window's PDF item names the other document's file.";
        EXPECT_FALSE(QFileInfo::exists(keptChanges()));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplacedPackageStoreClosingTest,
                         ::testing::Values(Answer{"KeepAsNewDocument", 0}, Answer{"WriteOver", 1}, Answer{"Cancel", std::nullopt}),
                         [](const ::testing::TestParamInfo<Answer> &info) { return std::string(info.param.name); });

// What the window's document gets after the swap: a PDF copied from a file (Paragraph > New PDF..., a
// dropped PDF) or a picture written from data (a paste); and how the question at closing is answered.
enum class NewItem { pdfFromFile, pictureFromData };

struct NewFileCase
{
    const char *name;
    NewItem item;
    int choice;
};

void PrintTo(const NewFileCase &newFile, std::ostream *out)
{
    *out << newFile.name;
}

class ReplacedPackageStoreNewFileTest : public ReplacedPackageStoreTest, public ::testing::WithParamInterface<NewFileCase>
{
protected:
    // Adds the item to a new paragraph of the window's document as one undo step; gives the file it names.
    QString addNewItem(NewItem kind)
    {
        Page *page = firstSection(*document)->firstChapter()->firstPage();
        const TextHolder holder(test::insertParagraph(*document->objectContext(), page, 3.0));
        ItemInsertion step(document->objectContext());
        ParagraphItem *item = nullptr;
        if (kind == NewItem::pdfFromFile) {
            const Result<PDFObject *> pdf = holder.addPDFFromFile(writePdf(place(QStringLiteral("extra.pdf"))), 0);
            EXPECT_TRUE(pdf.ok()) << text(pdf ? QString() : pdf.error().localizedDescription);
            item = pdf ? *pdf : nullptr;
        } else {
            Figure *figure = holder.attachFigure(nullptr, 0);
            const Status stored = FigureImage::storeImageData(figure, test::pictureBytes(24, 16, Qt::darkMagenta));
            EXPECT_TRUE(stored.ok()) << text(stored ? QString() : stored.error().localizedDescription);
            item = figure;
        }
        step.inserted(item);
        return item ? ItemResourceFile::fileName(item) : QString();
    }

    static QString writePdf(const QString &path)
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Extra"));
        painter.end();
        return path;
    }
};

// A file the window's document gets while another document's store stands at its package's place waits
// with the changes, and so do the moves of its undo and redo: nothing goes into the other document's folder.
// Kept as a new document, the changes take it along with every other file their items name; written over the
// package, they leave it holding the window's document whole, the other document's file of the same name
// replaced by the window document's own.
TEST_P(ReplacedPackageStoreNewFileTest, NewFilesWaitWithTheChangesAndGoWhereTheUserSays)
{
    document->setUndoManager(&undoManager);
    document->attachUndoManager();
    const std::string otherBefore = described(packagetest::treeState(nine));

    const QString added = addNewItem(GetParam().item);
    ASSERT_FALSE(added.isEmpty());
    const QByteArray addedBytes = fileBytes(inside(workingCopy, QStringLiteral("Resources/") + added));
    test::drainMainQueue();
    EXPECT_EQ(described(packagetest::treeState(nine)), otherBefore) << "The new file went into the other document's folder.";
    ASSERT_TRUE(undoManager.undo());
    test::drainMainQueue();
    EXPECT_EQ(described(packagetest::treeState(nine)), otherBefore) << "The undo moved a file in the other document's folder.";
    ASSERT_TRUE(undoManager.redo());
    test::drainMainQueue();
    EXPECT_EQ(described(packagetest::treeState(nine)), otherBefore) << "The redo moved a file in the other document's folder.";

    alerts.setChoiceAnswer(GetParam().choice);
    ASSERT_TRUE(delegate.closeDocument(document));
    const bool keptAsNewDocument = GetParam().choice == 0;
    if (keptAsNewDocument) {
        EXPECT_EQ(described(packagetest::treeState(nine)), otherBefore);
    }
    const QMap<QString, QByteArray> windowDocumentFiles{{kHandout, "nine's handout"}, {added, addedBytes}};
    EXPECT_EQ(described(namedFilesIn(keptAsNewDocument ? keptChanges() : nine)), described(windowDocumentFiles));
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplacedPackageStoreNewFileTest,
                         ::testing::Values(NewFileCase{"NewPdfKeptAsNewDocument", NewItem::pdfFromFile, 0},
                                           NewFileCase{"PastedPictureKeptAsNewDocument", NewItem::pictureFromData, 0},
                                           NewFileCase{"NewPdfWrittenOver", NewItem::pdfFromFile, 1},
                                           NewFileCase{"PastedPictureWrittenOver", NewItem::pictureFromData, 1}),
                         [](const ::testing::TestParamInfo<NewFileCase> &info) { return std::string(info.param.name); });

// Deleting an item whose file is the window document's own moves nothing in the other document's folder, and
// nor do its undo and redo: the file put aside goes with the changes kept as a new document, Nine's own.
TEST_F(ReplacedPackageStoreTest, ADeletionAfterTheSwapPutsTheDocumentsOwnFileAsideWithTheChanges)
{
    document->setUndoManager(&undoManager);
    document->attachUndoManager();
    const std::string otherBefore = described(packagetest::treeState(nine));
    const Result<QList<PDFObject *>> handouts = document->objectContext()->fetch<PDFObject>(PDFObject::fetchRequest());
    ASSERT_TRUE(handouts && handouts->size() == 1);

    ASSERT_TRUE(ItemDeletion::deleteItem(handouts->constFirst()).ok());
    EXPECT_EQ(described(packagetest::treeState(nine)), otherBefore) << "The deletion moved a file in the other document's folder.";
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(ItemResourceFile::fileName(handouts->constFirst()), kHandout);
    EXPECT_EQ(described(packagetest::treeState(nine)), otherBefore) << "The undo moved a file in the other document's folder.";
    ASSERT_TRUE(undoManager.redo());
    EXPECT_EQ(described(packagetest::treeState(nine)), otherBefore) << "The redo moved a file in the other document's folder.";

    alerts.setChoiceAnswer(0);
    ASSERT_TRUE(delegate.closeDocument(document));
    EXPECT_EQ(described(packagetest::treeState(nine)), otherBefore);
    EXPECT_TRUE(namedFilesIn(keptChanges()).isEmpty());
    EXPECT_EQ(fileBytes(inside(keptChanges(), QStringLiteral("DeletedResources/") + kHandout)), "nine's handout");
}

// The window's items read the document's own files, in its folder wherever that lies now, never the other
// document's files of the same names at its former place: as shown, after a deletion and its undo (which move
// the working copy's entry), and as kept or written over.
TEST_F(ReplacedPackageStoreTest, ItemsReadTheDocumentsOwnFilesWhereItsFolderNowLies)
{
    document->setUndoManager(&undoManager);
    document->attachUndoManager();
    const Result<QList<PDFObject *>> handouts = document->objectContext()->fetch<PDFObject>(PDFObject::fetchRequest());
    ASSERT_TRUE(handouts && handouts->size() == 1);
    PDFObject *handout = handouts->constFirst();
    EXPECT_EQ(fileBytes(ItemResourceFile::filePath(handout)), "nine's handout");

    ASSERT_TRUE(ItemDeletion::deleteItem(handout).ok());
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(ItemResourceFile::fileName(handout), kHandout);
    EXPECT_EQ(fileBytes(ItemResourceFile::filePath(handout)), "nine's handout") << "The undo brought back the other document's file.";

    alerts.setChoiceAnswer(0);
    ASSERT_TRUE(delegate.closeDocument(document));
    expectOtherDocumentUntouched();
    EXPECT_EQ(described(namedFilesIn(keptChanges())), described({{kHandout, "nine's handout"}}));
}

// An item of the window's document copied and pasted after the swap takes the document's own file, from its
// folder where that lies now, never the other document's file of the same name at its former place.
TEST_F(ReplacedPackageStoreTest, ACopiedItemPastesWithTheDocumentsOwnFile)
{
    const Result<QList<PDFObject *>> handouts = document->objectContext()->fetch<PDFObject>(PDFObject::fetchRequest());
    ASSERT_TRUE(handouts && handouts->size() == 1);
    const std::unique_ptr<QMimeData> copied = ItemPasteboard::mimeData(*handouts->constFirst());
    const Result<ParagraphItem *> pasted = [&] {
        const ItemProviderContext receiving(document);
        return ItemPasteboard::read(*copied);
    }();
    ASSERT_TRUE(pasted.ok()) << text(pasted ? QString() : pasted.error().localizedDescription);
    EXPECT_EQ(fileBytes(ItemResourceFile::filePath(*pasted)), "nine's handout");
    expectOtherDocumentUntouched();
}

// Where the document's folder lies is asked once a step, but a folder put in its place within the step (no
// event between) is still seen: a deletion then moves nothing in the other document's folder, though the step
// read the document's own file at that place a moment before.
TEST_F(ReplacedPackageStoreTest, AFolderPutInThePlaceWithinAStepHasNoFileMoved)
{
    const QString otherAside = place(QStringLiteral("Other-aside.qwr"));
    ASSERT_TRUE(QDir().rename(nine, otherAside));
    ASSERT_TRUE(QDir().rename(moved, nine));
    test::drainMainQueue();
    const Result<QList<PDFObject *>> handouts = document->objectContext()->fetch<PDFObject>(PDFObject::fetchRequest());
    ASSERT_TRUE(handouts && handouts->size() == 1);
    ASSERT_EQ(fileBytes(ItemResourceFile::filePath(handouts->constFirst())), "nine's handout");

    ASSERT_TRUE(QDir().rename(nine, moved));
    ASSERT_TRUE(QDir().rename(otherAside, nine));
    ASSERT_TRUE(ItemDeletion::deleteItem(handouts->constFirst()).ok());
    expectOtherDocumentUntouched();
    EXPECT_EQ(fileBytes(inside(moved, QStringLiteral("Resources/") + kHandout)), "nine's handout");
}

// While another running instance has the document at the package's place open, "Write Over" is refused as
// opening it would be, with that reason; the window stays open with its changes, and "Keep as New Document"
// still works, as it writes nothing there.
TEST_F(ReplacedPackageStoreTest, WriteOverIsRefusedWhileAnotherInstanceHoldsTheFolderAtThePackagesPlace)
{
    {
        const std::unique_ptr<FolderLockFile> otherInstance = FolderLockFile::take(nine, kPackageInUseLockFileName);
        ASSERT_NE(otherInstance, nullptr);
        const QMap<QString, QByteArray> held = packagetest::treeState(nine);
        alerts.setChoiceAnswer(1);
        EXPECT_FALSE(delegate.closeDocument(document));
        EXPECT_FALSE(document->isClosed());
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_EQ(described(packagetest::treeState(nine)), described(held));
        ASSERT_EQ(alerts.alerts().size(), 2u) << "The question, then the refusal.";
        EXPECT_TRUE(alerts.alerts()[1].informativeText.contains(QStringLiteral("is open in another Quirewright window")))
            << text(alerts.alerts()[1].informativeText);
        EXPECT_TRUE(hasWorkingCopyMarker(workingCopy));
    }
    alerts.setChoiceAnswer(0);
    ASSERT_TRUE(delegate.closeDocument(document));
    expectOtherDocumentUntouched();
    expectChangesKeptAsOwnDocument();
}

// A window with nothing new since it last saved has nothing to write over another document's store, nor to
// keep: it closes without a question and writes nothing, neither at the package's place nor beside it.
TEST_F(ReplacedPackageStoreTest, AWindowWithNothingNewClosesWithoutAQuestionAndWritesNothing)
{
    alerts.setChoiceAnswer(1);
    ASSERT_TRUE(document->save(PersistentDocument::ReplacedStore::WriteOver).ok());
    // The folder that was written over is now the window's document; a third takes its place in turn.
    const QString written = place(QStringLiteral("Nine-written.qwr"));
    ASSERT_TRUE(QDir().rename(nine, written));
    ASSERT_TRUE(QDir().rename(makeDocument(delegate, QStringLiteral("Third")), nine));
    const QMap<QString, QByteArray> atThePlace = packagetest::treeState(nine);
    ASSERT_FALSE(document->isDocumentEdited());
    ASSERT_TRUE(document->packageStoreReplaced());
    alerts.clear();

    EXPECT_TRUE(delegate.closeDocument(document));
    EXPECT_TRUE(alerts.alerts().empty()) << text(alerts.alerts().empty() ? QString() : alerts.alerts()[0].messageText);
    EXPECT_EQ(described(packagetest::treeState(nine)), described(atThePlace));
    EXPECT_FALSE(QFileInfo::exists(keptChanges()));
    EXPECT_EQ(storedSectionTitles(written), QStringList{QStringLiteral("First unsaved")});
}

// A picture pasted while the document's folder is away from its place (moved, nothing put there) waits in
// the working copy with the changes, and reaches the folder once it is back.
TEST_F(ReplacedPackageStoreTest, APictureAddedWhileTheFolderIsAwayWaitsForIt)
{
    ASSERT_TRUE(QDir().rename(nine, place(QStringLiteral("Other.qwr"))));
    const Status stored = [&] {
        const TextHolder holder(test::insertParagraph(*document->objectContext(), firstSection(*document)->firstChapter()->firstPage(), 3.0));
        Figure *figure = holder.attachFigure(nullptr, 0);
        return FigureImage::storeImageData(figure, test::pictureBytes(24, 16, Qt::darkMagenta));
    }();
    ASSERT_TRUE(stored.ok()) << text(stored ? QString() : stored.error().localizedDescription);

    ASSERT_TRUE(QDir().rename(moved, nine));
    ASSERT_TRUE(delegate.closeDocument(document));
    const QMap<QString, QByteArray> named = namedFilesIn(nine);
    EXPECT_EQ(named.size(), 2);
    for (auto file = named.cbegin(); file != named.cend(); ++file)
        EXPECT_FALSE(file.value().isEmpty()) << text(file.key());
}

// File > Save asks too; keeping the changes shows them at once, as the document they now are.
TEST_F(ReplacedPackageStoreTest, SavingAsksAndKeptChangesOpenInThePlaceOfTheDocument)
{
    const Status saved = document->save();
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(isPackageStoreReplacedError(saved.error())) << text(saved.error().localizedDescription);
    expectOtherDocumentUntouched();

    alerts.setChoiceAnswer(0);
    EXPECT_TRUE(delegate.settleReplacedStore(document, AppDelegate::ReplacedStoreMoment::Saving));
    expectOtherDocumentUntouched();
    expectChangesKeptAsOwnDocument();
    ASSERT_EQ(delegate.documents().size(), 1);
    QuirewrightDocument *shown = delegate.documents().constFirst();
    EXPECT_EQ(shown->packagePath(), keptChanges());
    EXPECT_EQ(firstSection(*shown)->title(), QStringLiteral("First unsaved"));
    EXPECT_FALSE(shown->isDocumentEdited());
    EXPECT_TRUE(delegate.closeDocument(shown));
    EXPECT_EQ(storedSectionTitles(keptChanges()), QStringList{QStringLiteral("First unsaved")});
    expectOtherDocumentUntouched();
}

// With nobody to ask, the package stays as it is: the automatic save keeps the changes in the working
// copy and says why, and the end of the program makes them a document of their own beside it.
TEST_F(ReplacedPackageStoreTest, TheAutomaticSaveAndTheEndOfTheProgramLeaveThePackageAsItIs)
{
    for (int deactivation = 0; deactivation < 2; ++deactivation) {
        delegate.applicationWillResignActive();
        test::drainMainQueueIncludingDelayed();
    }
    expectOtherDocumentUntouched();
    EXPECT_FALSE(document->isClosed());
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_EQ(alerts.alerts().size(), 1u) << "Said at every automatic save, not once.";
    EXPECT_TRUE(alerts.alerts()[0].informativeText.contains(QStringLiteral("Nothing was written into it")))
        << text(alerts.alerts()[0].informativeText);

    alerts.clear();
    delegate.closeDocumentsWithoutAsking();
    EXPECT_TRUE(document->isClosed());
    EXPECT_TRUE(alerts.alerts().empty()) << "Asked with nobody there to answer.";
    expectOtherDocumentUntouched();
    expectChangesKeptAsOwnDocument();
}

// Where the changes cannot be made a document of their own at the end, they stay in the marked working
// copy, and the next opening of the package makes them one, leaving the package as it is.
TEST_F(ReplacedPackageStoreTest, ChangesThatCannotBeADocumentAtTheEndWaitInTheWorkingCopy)
{
    // A file where the new document's folder would go, and at every numbered name after it.
    packagetest::writeFile(keptChanges(), "taken");
    for (int number = 2; number <= 100; ++number)
        packagetest::writeFile(place(QStringLiteral("Nine (kept changes %1).qwr").arg(number)), "taken");
    delegate.closeDocumentsWithoutAsking();
    EXPECT_TRUE(document->isClosed());
    delegate.removeClosedDocument(document);
    expectOtherDocumentUntouched();
    EXPECT_TRUE(hasWorkingCopyMarker(workingCopy));
    EXPECT_EQ(storedSectionTitles(workingCopy), QStringList{QStringLiteral("First unsaved")});

    // The next start names the working copy, as "Nine.qwr" is now another document, not one to open to find them.
    AppDelegate nextStart(settings());
    alerts.clear();
    nextStart.removeLeftoverWorkingCopies();
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_TRUE(alerts.alerts()[0].informativeText.contains(workingCopy)) << text(alerts.alerts()[0].informativeText);
    EXPECT_TRUE(QFileInfo::exists(workingCopy));

    QFile::remove(keptChanges());
    QuirewrightDocument *reopened = delegate.openDocument(nine);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(firstSection(*reopened)->title(), QStringLiteral("Other text"));
    EXPECT_EQ(storedSectionTitles(keptChanges()), QStringList{QStringLiteral("First unsaved")});
    EXPECT_TRUE(delegate.closeDocument(reopened));
    expectOtherDocumentUntouched();
}

// A copy of a document made while it is open (its store the same write) opens as a document of its own,
// and each keeps its own saves.
TEST_F(ReplacedPackageStoreTest, ACopyOfAnOpenDocumentOpensAsADocumentOfItsOwn)
{
    ASSERT_TRUE(QDir().rename(nine, place(QStringLiteral("Other.qwr"))));
    ASSERT_TRUE(QDir().rename(moved, nine));
    const QString copy = place(QStringLiteral("Nine copy.qwr"));
    ASSERT_TRUE(files::copyEntry(nine, copy).ok());
    QuirewrightDocument *copied = delegate.openDocument(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, document);
    firstSection(*copied)->setTitle(QStringLiteral("Copy saved"));
    EXPECT_TRUE(delegate.closeDocument(copied));
    EXPECT_TRUE(delegate.closeDocument(document));
    EXPECT_TRUE(alerts.alerts().empty()) << text(alerts.alerts().empty() ? QString() : alerts.alerts()[0].messageText);
    EXPECT_EQ(storedSectionTitles(copy), QStringList{QStringLiteral("Copy saved")});
    EXPECT_EQ(storedSectionTitles(nine), QStringList{QStringLiteral("First unsaved")});
}

} // namespace
