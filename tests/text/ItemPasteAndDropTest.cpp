/*
 * Runs paste, drop and menu insertion from the incoming data to the finished item. Data goes in
 * through the clipboard and the view's paste, or as a file path whose question window is then
 * answered by a click. The results are read from several sides that must agree: the paragraph's
 * items, the placeholders in the shown text, the files in the resource folder and the undo stack.
 * Much of the work is queued, so the helpers drain the main queue after acting and before a test
 * looks. Refusals collect in one recording presenter, which tests with several cases clear between
 * them.
 */
#include "ItemsFixture.h"
#include "app/DataContainer.h"
#include "app/DataView.h"
#include "commands/InsertionAtSelection.h"
#include "media/FigureImagePaste.h"
#include "items/CopiedItemFiles.h"
#include "items/FigureImage.h"
#include "items/ImageFile.h"
#include "items/ItemArchive.h"
#include "items/ItemDeletion.h"
#include "items/ItemPasteboard.h"
#include "items/TextHolder.h"
#include "model/DataTable.h"
#include "model/Figure.h"
#include "model/ItemResourceFile.h"
#include "model/FileReference.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "model/Paragraph.h"
#include "platform/ClipboardFormats.h"
#include "platform/UndoManager.h"
#include "platform/ErrorPresenter.h"
#include "support/PictureBytes.h"
#include "text/DroppedFile.h"
#include "text/FileDropQuestion.h"
#include "text/ItemPasteAndDrop.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphTextEdit.h"
#include "text/PastedItem.h"
#include "text/TextScaling.h"
#include "window/ParagraphViewState.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// Collects errors where a test can count and compare them, with no window to wait for. The list
// grows until a test clears it, so a count of one also proves that nothing earlier in the same
// case failed.
class RecordingErrorPresenter : public ErrorPresenter
{
public:
    void presentError(const Error &error, const std::optional<QString> &) override { errors.push_back(error); }
    std::vector<Error> errors;
};

// Data dropped from another program, as the window system hands it over: the URI list's bytes as they
// came (QMimeData::setData would split them into URLs at once), and the URL as text.
class RawUriListData : public QMimeData
{
public:
    explicit RawUriListData(QByteArray list) : list_(std::move(list)) {}
    QStringList formats() const override { return {QStringLiteral("text/uri-list"), QStringLiteral("text/plain")}; }
    bool hasFormat(const QString &type) const override { return formats().contains(type); }

protected:
    QVariant retrieveData(const QString &type, QMetaType) const override
    {
        // The list is handed out as one byte array, so whoever reads it has to do the splitting
        // into lines itself. The plain text is the same list without its closing line end, and
        // other types give an invalid value, as for data that is not there.
        if (type == QLatin1String("text/uri-list"))
            return list_;
        return type == QLatin1String("text/plain") ? QVariant(QString::fromUtf8(list_).trimmed()) : QVariant();
    }

private:
    QByteArray list_;
};

// A paragraph "Hello world" in a text view, with the caret after "Hello" and errors recorded. Many
// expected positions below rest on that caret at 5 and on this text of eleven characters.
class ItemPasteAndDropTest : public ItemsFixture
{
protected:
    void SetUp() override
    {
        ItemsFixture::SetUp();
        paragraph = makePlacedParagraph();
        paragraph->setText(AttributedString(QStringLiteral("Hello world"),
                                            TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 12),
                                                                             ParagraphStyle::defaultStyle())));
        TextControllerOptions options;
        options.availableWidth = [] { return 500.0; };
        controller = std::make_unique<ParagraphTextController>(paragraph, options);
        view = std::make_unique<ParagraphTextEdit>(controller.get());
        view->resize(500, 300);
        state.setParagraph(paragraph);
        controller->setViewState(&state);
        // The presenter is installed for the whole class by address, not for this controller, so
        // TearDown has to take it out again before the fixture is destroyed.
        ItemPasteAndDrop::setErrorPresenter(&presenter);
        // Work queued by the set-up runs before the caret is placed, so that it cannot run in the
        // middle of a test's first action.
        drainMainQueue();
        placeCaret(5);
    }

    void TearDown() override
    {
        ItemPasteAndDrop::setErrorPresenter(nullptr);
        // The view was built on the controller's address and goes first. Both are reset here
        // because state, declared after them, would otherwise be destroyed while the controller
        // still refers to it.
        view.reset();
        controller.reset();
        ItemsFixture::TearDown();
    }

    void placeCaret(int position)
    {
        // The view hands out a copy of its cursor; moving the copy changes nothing on screen until
        // it is set back.
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(position);
        view->setTextCursor(cursor);
    }

    // Pastes through the application's clipboard, as the user does.
    void paste(QMimeData *data)
    {
        // The clipboard takes ownership of the data, which is why callers pass a bare new object
        // or a released pointer and do not touch it afterwards.
        QGuiApplication::clipboard()->setMimeData(data);
        view->paste();
        drainMainQueue();
    }

    // A 40 x 30 image of one colour as PNG bytes, as an image program puts it on the clipboard.
    static QByteArray pngBytes(Qt::GlobalColor colour) { return pictureBytes(40, 30, colour); }

    // Read anew from the model at each call, independently of the text view: an item can be listed
    // here before its placeholder is shown, which is why tests check both.
    QList<ParagraphItem *> items() const { return TextHolder(paragraph).paragraphItems(); }
    static QByteArray readFile(const QString &path)
    {
        // A failed open is reported without ending the test, since a function that returns a value
        // cannot use the fatal form; the caller then gets empty bytes.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
    // Each hosted item shows up here as one object replacement character, so an index into this
    // string is also a position in the text.
    QString shownText() const { return controller->document()->toPlainText(); }

    // Where the placeholders stand in the shown text, and the items' own indices, by kind in text order.
    std::vector<std::pair<ParagraphItemKind, qint64>> placedItems() const
    {
        // Walks the anchors of the shown text and looks up the item of each, so that the view's
        // and the model's idea of a position are compared on the way. An anchor without an item is
        // reported and left out, which also makes the returned list too short for the caller's
        // comparison.
        std::vector<std::pair<ParagraphItemKind, qint64>> placed;
        for (const PlaceholderPosition &anchor : controller->itemHosting().paragraphItemAnchors()) {
            const ParagraphItem *item = controller->itemHosting().paragraphItem(anchor.id);
            EXPECT_TRUE(item && item->characterIndex() == anchor.location) << anchor.location;
            if (item)
                placed.emplace_back(item->kind(), anchor.location);
        }
        return placed;
    }

    void undoStep()
    {
        // A fatal failure here leaves just this helper, not the calling test, so callers still
        // check the state they expect afterwards.
        ASSERT_TRUE(undoManager.undo());
        drainMainQueue();
    }
    void redoStep()
    {
        ASSERT_TRUE(undoManager.redo());
        drainMainQueue();
    }

    // The question window put up last, and a click on one of its buttons.
    static DataView *openQuestion()
    {
        // A closed window can stay in the application's list until it is deleted, so being visible
        // decides, not being listed. Null when no question is open; callers check that before they
        // read its label.
        DataView *found = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *question = qobject_cast<DataView *>(widget); question && question->isVisible())
                found = question;
        return found;
    }
    // The question must not be null. What the two buttons mean depends on the question: for an
    // image, PDF or movie, accepting inserts it and rejecting leads to the second question, where
    // accepting links the file and rejecting copies it.
    static void answer(DataView *question, bool accept)
    {
        (accept ? question->acceptButton() : question->rejectButton())->click();
        drainMainQueue();
    }

    Paragraph *paragraph = nullptr;
    std::unique_ptr<ParagraphTextController> controller;
    std::unique_ptr<ParagraphTextEdit> view;
    // Shared by the controller and the menu insertions, which find the paragraph and the caret
    // through it.
    ParagraphViewState state;
    RecordingErrorPresenter presenter;
};

// The clipboard offers the figure and a plain text at once, and the figure must win. The original
// is deleted before the paste, so the single item found afterwards can only be the new one,
// rebuilt from the copied data.
TEST_F(ItemPasteAndDropTest, ACopiedFigureIsPastedAsANewFigureAtTheCaretAndShownOnTheNextPass)
{
    Figure *original = TextHolder(paragraph).attachFigure(nullptr, 0);
    original->setLegend(QStringLiteral("Map"));
    std::unique_ptr<QMimeData> copied = ItemPasteboard::mimeData(*original);
    copied->setText(QStringLiteral("not this"));
    (void)context->deleteObject(original);
    drainMainQueue();

    // Set again because attaching and deleting the original changed the paragraph; the index of 5
    // checked below must not depend on what that did to the caret.
    placeCaret(5);
    paste(copied.release());
    ASSERT_EQ(items().size(), 1);
    auto *pasted = dynamic_cast<Figure *>(items().front());
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->legend(), QStringLiteral("Map"));
    EXPECT_EQ(pasted->characterIndex(), 5);
    EXPECT_FALSE(shownText().contains(QStringLiteral("not this"))) << "the item is read before the text";
    // The update pass that the paste requested put the placeholder in.
    EXPECT_EQ(shownText().indexOf(QChar(QChar::ObjectReplacementCharacter)), 5);
    EXPECT_TRUE(presenter.errors.empty());
}

// Goes through the view's own copy and paste. The placeholder character alone would mean nothing
// in another place, so copying it has to carry the whole item, and pasting has to make a second
// one with the same legend.
TEST_F(ItemPasteAndDropTest, CopyingAnItemsPlaceholderCopiesTheItem)
{
    Figure *original = TextHolder(paragraph).attachFigure(nullptr, 5);
    original->setLegend(QStringLiteral("Copied"));
    // Attaching changes the model; the placeholder gets into the text with the update pass
    // requested here, and the selection below needs it to be there.
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    QTextCursor cursor = view->textCursor();
    // Anchor at 5 and position at 6 select exactly one character, the placeholder.
    cursor.setPosition(5);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    view->copy();
    placeCaret(0);
    view->paste();
    drainMainQueue();
    ASSERT_EQ(items().size(), 2) << "a second figure, never a second placeholder of the first";
    EXPECT_EQ(shownText().count(QChar(QChar::ObjectReplacementCharacter)), 2);
    for (ParagraphItem *item : items())
        EXPECT_EQ(item->legend(), QStringLiteral("Copied"));
}

// A figure copied with Ctrl+C and deleted, its put-aside file gone with its document's closing; another
// picture takes its file's name and is selected (the selection holds a copy of it); Ctrl+V pastes the
// copied picture. Copying the other picture to the clipboard then lets go of the first copy's file.
TEST_F(ItemPasteAndDropTest, APasteGivesTheCopiedPictureWhateverHasTakenItsNameAndAReplacedCopyKeepsNoFile)
{
    // Files kept for copied items live in a folder of this test's own, so they can be counted. The
    // lock file also lies in that folder and is no copy, so it is taken off the count.
    CopiedItemFiles copiedFiles(folder.filePath(QStringLiteral("runs")));
    const auto keptFiles = [&copiedFiles] {
        QStringList names = TestResources::entries(copiedFiles.folderPath());
        names.removeAll(QStringLiteral("run.lock"));
        return names.size();
    };
    // The pass comes first so that the item's placeholder stands at the given position; then that
    // one character is selected and copied as the user would do it.
    const auto copyPlaceholderAt = [this](int position) {
        state.requests().setRequiresSubviewsUpdate(true);
        drainMainQueue();
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
        view->copy();
    };
    // Both pictures ask for the same resource name, which is what lets the second one take over
    // the name that the first one gave up.
    const auto storedPicture = [this](int at, const QString &source) {
        Figure *figure = TextHolder(paragraph).attachFigure(nullptr, at);
        FigureImage::storeImageFileName(figure, addResource(source, QStringLiteral("image.png")));
        return figure;
    };
    // The two pictures differ in size, 4 x 3 against 8 x 6, so a paste that picked up the wrong
    // file shows in the bytes.
    const QString copiedSource = writeImage(QStringLiteral("copied.png"), 4, 3);
    Figure *copied = storedPicture(5, copiedSource);
    copyPlaceholderAt(5);
    ASSERT_TRUE(ItemDeletion::deleteItem(copied).ok());
    drainMainQueue();
    // Deleting the item put its file aside, from where it could still be read. Without that folder
    // the copy has to live from the file it kept for itself.
    ASSERT_TRUE(QDir(resources->deletedResources()).removeRecursively());
    Figure *other = storedPicture(0, writeImage(QStringLiteral("other.png"), 8, 6));
    // The rest of the test is worth something only if the name really was taken over.
    ASSERT_EQ(other->imageFileName(), QStringLiteral("image.png"));
    const std::unique_ptr<QMimeData> selection = ItemPasteboard::mimeData(*other);

    // Pasting at the end of the text makes the new figure the last one in text order, which the
    // look-up with back() below relies on.
    placeCaret(int(shownText().size()));
    view->paste();
    drainMainQueue();
    ASSERT_EQ(items().size(), 2);
    auto *pasted = static_cast<Figure *>(items().back());
    ASSERT_NE(pasted, other);
    QFile pastedFile(ItemResourceFile::filePath(pasted));
    QFile copiedFile(copiedSource);
    ASSERT_TRUE(pastedFile.open(QIODevice::ReadOnly) && copiedFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(pastedFile.readAll(), copiedFile.readAll()) << "the copied picture, not the one that took its name";
    EXPECT_TRUE(presenter.errors.empty());
    // One file belongs to the copy on the clipboard and one to the copy held by the selection.
    EXPECT_EQ(keptFiles(), 2);

    // The other picture stands at 0. Copying it replaces the first copy on the clipboard, whose
    // file goes; the new copy and the selection's are of the same picture and together account for
    // one file. That is why clearing the clipboard afterwards leaves the count at 1.
    copyPlaceholderAt(0);
    EXPECT_EQ(keptFiles(), 1) << "the copy the clipboard let go keeps its file no longer";
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(keptFiles(), 1) << "the selection's copy keeps its file";
}

// Each case claims a kind of item by its type identifier and brings bytes that do not hold one.
// The refusal has to come as exactly one error, worded for the kind, with neither an item nor a
// placeholder left in the paragraph.
TEST_F(ItemPasteAndDropTest, HostileArchivesAreRefusedWithTheKindsMessageAndLeaveNothingBehind)
{
    struct Case
    {
        ParagraphItemKind kind;
        QByteArray data;
        int code;
        QString message;
    };
    // The cases fail at different depths: plain words, a long run of one byte, a property list
    // that ends right after its start, and readable JSON with an absurd number of rows. The third
    // one gives its length because it contains a zero byte, at which the text would otherwise end.
    const std::vector<Case> cases{
        {ParagraphItemKind::figure, QByteArray("not an archive"), 21,
         QStringLiteral("The figure could not be created from the copied data.")},
        {ParagraphItemKind::movie, QByteArray(100000, '\xff'), 24,
         QStringLiteral("The movie could not be created from the copied data.")},
        {ParagraphItemKind::pdfObject, QByteArray("bplist00\x00\x01", 10), 43,
         QStringLiteral("The pdf object could not be created from the copied data.")},
        {ParagraphItemKind::table, QByteArray("{\"rows\": 99999999}"), 21,
         QStringLiteral("The table could not be created from the copied data.")},
    };
    for (const Case &hostile : cases) {
        // Cleared for each case, so that the count of one below belongs to this paste alone.
        presenter.errors.clear();
        auto *data = new QMimeData;
        data->setData(ItemArchive::typeIdentifier(hostile.kind), hostile.data);
        paste(data);
        ASSERT_EQ(presenter.errors.size(), 1u) << hostile.message.toStdString();
        EXPECT_EQ(presenter.errors.front().code, hostile.code);
        EXPECT_EQ(presenter.errors.front().localizedDescription, hostile.message);
        EXPECT_TRUE(items().isEmpty());
        EXPECT_EQ(shownText(), QStringLiteral("Hello world"));
    }

    // An advertised type without data (the window system gave up handing it over): nothing changes, and
    // the alert says that the clipboard could not be read.
    presenter.errors.clear();
    // The type is listed although no bytes come with it, so a check for the type alone would go on
    // to read an empty archive.
    auto *empty = new QMimeData;
    empty->setData(ItemArchive::typeIdentifier(ParagraphItemKind::figure), {});
    paste(empty);
    ASSERT_EQ(presenter.errors.size(), 1u);
    // The whole error is compared, since this case must be told apart from the damaged archives
    // above, which have messages of their own.
    EXPECT_EQ(presenter.errors.front(), ClipboardFormats::unreadableError());
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(shownText(), QStringLiteral("Hello world"));
}

// Clipboard images carry no file name, so the stored file gets the default one. The size read back
// through the figure shows that the stored file can be decoded, not merely that it exists.
TEST_F(ItemPasteAndDropTest, PastedImageDataBecomesAFigureWithItsImageStored)
{
    const QByteArray png = pngBytes(Qt::red);
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    paste(data);
    ASSERT_EQ(items().size(), 1);
    auto *figure = dynamic_cast<Figure *>(items().front());
    ASSERT_TRUE(figure) << "a plain image becomes a figure, not a loose text attachment";
    EXPECT_EQ(figure->characterIndex(), 5);
    EXPECT_EQ(resourceNames(), QStringList{QStringLiteral("image.png")});
    EXPECT_EQ(FigureImage::image(figure).size(), QSize(40, 30));

    // Data that only claims to be an image is refused before it is decoded, and says so.
    auto *bogus = new QMimeData;
    // The bytes open with the genuine PNG signature and go on with nonsense, so looking at the
    // first few bytes is not enough to refuse them.
    bogus->setData(QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n garbage", 17));
    paste(bogus);
    // The one item is the figure from the first paste. The presenter was not cleared in between,
    // so the single error also shows that the first paste raised none.
    EXPECT_EQ(items().size(), 1);
    ASSERT_EQ(presenter.errors.size(), 1u);
    EXPECT_EQ(presenter.errors.front().localizedDescription,
              QStringLiteral("The image could not be added. The data is neither a one-page PDF document nor a readable image."));
}

// Text must pass through the item handling untouched: ", big" goes in at the caret at 5, between
// "Hello" and " world", and no item is made.
TEST_F(ItemPasteAndDropTest, PlainTextStillPastesAsText)
{
    auto *data = new QMimeData;
    data->setText(QStringLiteral(", big"));
    paste(data);
    EXPECT_EQ(shownText(), QStringLiteral("Hello, big world"));
    EXPECT_TRUE(items().isEmpty());
}

// The kind follows from the content, whatever the name says: a PNG without an extension is an
// image, while words in a file called fake.png are not. The number of pages divides the PDFs, as
// one page can serve as a figure and two cannot. Folders and missing files come out as other
// instead of raising an error.
TEST_F(ItemPasteAndDropTest, DroppedFilesAreJudgedByTheirHeader)
{
    QDir().mkpath(outsideFile(QStringLiteral("folder")));
    const std::vector<std::pair<QString, DroppedFile::Kind>> cases{
        {writeImage(QStringLiteral("photo.jpeg"), 20, 10, "jpeg"), DroppedFile::Kind::image},
        {writeImage(QStringLiteral("no-extension"), 20, 10, "png"), DroppedFile::Kind::image},
        {writePdf(QStringLiteral("one.pdf"), 1), DroppedFile::Kind::image},
        {writePdf(QStringLiteral("two.pdf"), 2), DroppedFile::Kind::pdf},
        {itemsTestData(QStringLiteral("landscape.mp4")), DroppedFile::Kind::movie},
        {writeText(QStringLiteral("notes.txt"), "plain words\n"), DroppedFile::Kind::other},
        {writeText(QStringLiteral("fake.png"), "not a png at all"), DroppedFile::Kind::other},
        {outsideFile(QStringLiteral("folder")), DroppedFile::Kind::other},
        {outsideFile(QStringLiteral("missing.png")), DroppedFile::Kind::other},
    };
    for (const auto &[path, kind] : cases)
        EXPECT_EQ(DroppedFile::classify(path), kind) << path.toStdString();
}

// Covers the two steps before a drop is judged: finding a local path in the dragged data, and
// turning that path into a name that can stand in the resource folder.
TEST_F(ItemPasteAndDropTest, OnlyLocalFilesAreTakenAndResourceNamesAreSingleShortComponents)
{
    QMimeData remote;
    // A web address gives no path at all, so nothing is fetched for it.
    remote.setUrls({QUrl(QStringLiteral("https://example.org/a.png"))});
    EXPECT_FALSE(DroppedFile::localFilePath(remote));
    QMimeData local;
    const QString first = writeText(QStringLiteral("first.txt"), "1");
    local.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(writeText(QStringLiteral("second.txt"), "2"))});
    EXPECT_EQ(DroppedFile::localFilePath(local), first) << "only the first file of a drag";

    EXPECT_EQ(DroppedFile::resourceName(QStringLiteral("/a/b/photo.jpeg")), QStringLiteral("photo.jpeg"));
    // The base name is 500 letters long and has to be cut, but the cut falls before the extension:
    // the result has exactly the maximum length and still ends in ".pdf".
    const QString longName = DroppedFile::resourceName(QStringLiteral("/tmp/") + QString(500, QLatin1Char('x'))
                                                       + QStringLiteral(".pdf"));
    EXPECT_EQ(longName.size(), DroppedFile::maximumResourceNameLength);
    EXPECT_TRUE(longName.endsWith(QStringLiteral(".pdf")));
    // The last component, "..", would lead out of the resource folder if used as a name, so a
    // neutral one takes its place.
    EXPECT_EQ(DroppedFile::resourceName(QStringLiteral("/tmp/..")), QStringLiteral("file"));
}

// A file name may hold a line feed and dots; the drop still names the file, in either form of the list.
TEST_F(ItemPasteAndDropTest, AFileWhoseNameHoldsALineFeedIsTakenByItsUrl)
{
    // Split at the bare line feed, the raw list would give a path ending in "evil" and a second
    // entry "..name.txt". Neither is the file, so the expected result is the whole path in one
    // piece.
    const QString odd = writeText(QStringLiteral("evil\n..name.txt"), "words");
    ASSERT_TRUE(QFileInfo::exists(odd));
    QMimeData encoded;
    encoded.setUrls({QUrl::fromLocalFile(odd)});
    RawUriListData raw("file://" + odd.toUtf8() + "\r\n");
    EXPECT_EQ(DroppedFile::localFilePath(encoded), odd);
    EXPECT_EQ(DroppedFile::localFilePath(raw), odd);

    // Taken as a drop takes it: a file to ask about.
    ItemPasteAndDrop::takeDroppedFile(*controller, DroppedFile::localFilePath(raw).value_or(QString()), 0);
    DataView *question = openQuestion();
    ASSERT_TRUE(question);
    // A text file is neither image, PDF nor movie, so it goes straight to the question whether to
    // copy or link it.
    EXPECT_EQ(question->container()->stringValue1Label,
              QStringLiteral("Copy File into Document or Link to External File ?"));
    // Closing the window without an answer takes nothing in, so the text stays as it was.
    question->close();
    drainMainQueue();
    EXPECT_EQ(shownText(), QStringLiteral("Hello world"));
}

// The drop position is fixed when the file arrives, while the insertion happens after the answer,
// with any amount of editing in between.
TEST_F(ItemPasteAndDropTest, ADroppedImageIsAskedAboutAndInsertedAtTheDropPosition)
{
    ItemPasteAndDrop::takeDroppedFile(*controller, writeImage(QStringLiteral("photo.jpeg"), 20, 10, "jpeg"), 3);
    DataView *question = openQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->windowTitle(), QStringLiteral("Data Request"));
    EXPECT_EQ(question->container()->stringValue1Label, QStringLiteral("Insert New Image or Link to File ?"));
    // Typing while the question is open does not move the drop position.
    placeCaret(0);
    // Three characters go in before the drop position. The placeholder is still expected at 3, now
    // right after "Oh "; a position that moved along with the text would give 6.
    view->insertPlainText(QStringLiteral("Oh "));
    answer(question, true);
    ASSERT_EQ(items().size(), 1);
    auto *figure = dynamic_cast<Figure *>(items().front());
    ASSERT_TRUE(figure);
    // The stored file keeps the dropped one's base name but has the extension of the format it is
    // stored in, so photo.jpeg becomes photo.png.
    EXPECT_EQ(resourceNames(), QStringList{QStringLiteral("photo.png")});
    EXPECT_EQ(shownText().indexOf(QChar(QChar::ObjectReplacementCharacter)), 3);
    EXPECT_FALSE(openQuestion());
}

// Rejecting the first question is not a cancel: it says that the file is not to become an item of
// its own kind, and a second question then settles between copying and linking.
TEST_F(ItemPasteAndDropTest, LinkToFileAsksAgainAndLinksOrCopies)
{
    const QString pdf = writePdf(QStringLiteral("two.pdf"), 2);
    // Two pages make this a PDF and not an image, which decides the wording of the first question.
    ItemPasteAndDrop::takeDroppedFile(*controller, pdf, 2);
    DataView *question = openQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->container()->stringValue1Label, QStringLiteral("Insert New PDF or Link to File ?"));
    answer(question, false);
    DataView *second = openQuestion();
    ASSERT_TRUE(second);
    // The first window must have closed; otherwise the look-up could return it again and the next
    // answer would go to the wrong question.
    ASSERT_NE(second, question);
    EXPECT_EQ(second->container()->stringValue1Label,
              QStringLiteral("Copy File into Document or Link to External File ?"));
    answer(second, false); // Copy into Document
    ASSERT_EQ(items().size(), 1);
    auto *reference = dynamic_cast<FileReference *>(items().front());
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->characterIndex(), 2);
    // The file's presence in the resource folder is what tells a copied reference from a linked
    // one.
    EXPECT_EQ(resourceNames(), QStringList{QStringLiteral("two.pdf")});
}

// Accepts one file of each of two kinds, then checks two ways in which an open question can end
// without an item: the user closes it, or the paragraph it was asked for disappears.
TEST_F(ItemPasteAndDropTest, AMovieAndAPdfAreInsertedAndAClosedQuestionIsCancel)
{
    ItemPasteAndDrop::takeDroppedFile(*controller, itemsTestData(QStringLiteral("landscape.mp4")), 0);
    answer(openQuestion(), true);
    ItemPasteAndDrop::takeDroppedFile(*controller, writePdf(QStringLiteral("two.pdf"), 2), 0);
    answer(openQuestion(), true);
    EXPECT_EQ(TextHolder(paragraph).items(ParagraphItemKind::movie).size(), 1);
    EXPECT_EQ(TextHolder(paragraph).items(ParagraphItemKind::pdfObject).size(), 1);

    ItemPasteAndDrop::takeDroppedFile(*controller, writeText(QStringLiteral("notes.txt"), "words"), 0);
    DataView *question = openQuestion();
    ASSERT_TRUE(question);
    question->close();
    drainMainQueue();
    // Still the movie and the PDF from above; the closed question added nothing.
    EXPECT_EQ(items().size(), 2);
    EXPECT_FALSE(openQuestion());

    // A paragraph deleted while its question is open takes nothing in.
    ItemPasteAndDrop::takeDroppedFile(*controller, writeText(QStringLiteral("late.txt"), "words"), 0);
    question = openQuestion();
    (void)context->deleteObject(paragraph);
    // The answer arrives after its paragraph has gone and has to be dropped quietly. Just the
    // presenter is checked, because the items would have to be read through the deleted paragraph.
    answer(question, true);
    EXPECT_TRUE(presenter.errors.empty());
}

// Nothing but the store's own announcement of the new item tells the text: its view and placeholder
// follow on the next update pass.
TEST_F(ItemPasteAndDropTest, EveryDroppedKindIsShownAtItsDropPositionThroughTheStoresFeed)
{
    // The answers are given in order, one for each question that the file raises, so their number
    // also states how many questions are expected.
    struct Drop
    {
        const char *name;
        QString file;
        std::vector<bool> answers;
        ParagraphItemKind kind;
    };
    // Each row leads to a different end of the questions. The last is a PDF that is refused as a
    // PDF object by the first answer and linked by the second, so it arrives as a file reference.
    const std::vector<Drop> drops{
        {"image", writeImage(QStringLiteral("photo.png"), 20, 10), {true}, ParagraphItemKind::figure},
        {"pdf", writePdf(QStringLiteral("two.pdf"), 2), {true}, ParagraphItemKind::pdfObject},
        {"movie", itemsTestData(QStringLiteral("landscape.mp4")), {true}, ParagraphItemKind::movie},
        {"linked file", writeText(QStringLiteral("notes.txt"), "words"), {true}, ParagraphItemKind::fileReference},
        {"copied file", writeText(QStringLiteral("copied.txt"), "words"), {false}, ParagraphItemKind::fileReference},
        {"pdf linked instead", writePdf(QStringLiteral("linked.pdf"), 2), {false, true}, ParagraphItemKind::fileReference},
    };
    for (const Drop &drop : drops) {
        const qint64 dropIndex = 4;
        // A request left over from an earlier step would bring the views up to date by itself and
        // hide a missing announcement, so the flag is lowered before each drop.
        state.requests().setRequiresSubviewsUpdate(false);
        ItemPasteAndDrop::takeDroppedFile(*controller, drop.file, dropIndex);
        for (const bool accepted : drop.answers) {
            DataView *question = openQuestion();
            ASSERT_TRUE(question) << drop.name;
            answer(question, accepted);
        }
        // The list must hold this one item and nothing else, at the index of the drop, with a
        // single host for its view.
        EXPECT_EQ(placedItems(), (std::vector<std::pair<ParagraphItemKind, qint64>>{{drop.kind, dropIndex}})) << drop.name;
        EXPECT_EQ(controller->itemHosting().hosts().size(), 1u) << drop.name;
        // Takes the item out again, so that each row starts from the plain text and index 4 means
        // the same place every time.
        undoStep();
        ASSERT_TRUE(items().isEmpty()) << drop.name;
    }
    EXPECT_TRUE(presenter.errors.empty());
}

// The damaged files keep a good beginning, so they are still asked about as their kind, and the
// failure comes to light after the answer. By then nothing may have been changed: no item, no
// placeholder, no stored file and no undo step.
TEST_F(ItemPasteAndDropTest, ADroppedOrChosenFileThatCannotBeReadAsItsKindIsRefusedWithThatReason)
{
    // Writes the first bytes of a good file under a new name. The beginning decides the kind of
    // the file, so the shortened one is still taken for a PDF, a movie or an image.
    const auto cutShort = [this](const QString &name, const QString &whole, qsizetype kept) {
        QFile file(whole);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return writeText(name, file.readAll().left(kept));
    };
    const QString pdf = cutShort(QStringLiteral("tail-cut.pdf"), writePdf(QStringLiteral("whole.pdf"), 2), 200);
    const QString movie = cutShort(QStringLiteral("no-index.mp4"), itemsTestData(QStringLiteral("landscape.mp4")), 64);
    // The reason is compared as a beginning, so the rows that end in a colon leave room for
    // details that vary with the system or the library.
    struct Refusal
    {
        const char *name;
        QString file;
        QString question;
        QString reason;
        // Runs between the question and its answer and does nothing unless a row sets it. The
        // vanishing image uses it to delete the file while its question is still open.
        std::function<void()> beforeAnswer = [] {};
    };
    const QString gone = writeImage(QStringLiteral("gone.png"), 20, 10);
    // Its header, which names its size, is whole; its pixels end too soon.
    const QString png = writeImage(QStringLiteral("whole.png"), 200, 100);
    const std::vector<Refusal> refusals{
        {"image cut short", cutShort(QStringLiteral("cut.png"), png, QFileInfo(png).size() - 20),
         QStringLiteral("Insert New Image or Link to File ?"),
         QStringLiteral("The image could not be added. The data is neither a one-page PDF document nor a readable image.")},
        {"image gone before the answer", gone, QStringLiteral("Insert New Image or Link to File ?"),
         QStringLiteral("The image could not be added. The file \"gone.png\" could not be read: "),
         [&gone] { QFile::remove(gone); }},
        {"pdf cut short", pdf, QStringLiteral("Insert New PDF or Link to File ?"),
         QStringLiteral("The file \"tail-cut.pdf\" cannot be read as a PDF document: it is damaged or not a PDF file.")},
        {"movie without its index", movie, QStringLiteral("Insert New Movie or Link to File ?"),
         QStringLiteral("The file \"no-index.mp4\" cannot be played as a movie: ")},
    };

    // The set-up may have left steps of its own on the undo stack, so its state is noted here and
    // compared later instead of being expected empty.
    const bool couldUndo = undoManager.canUndo();
    const QString lastStep = undoManager.undoActionName();
    const auto expectUnchanged = [&](const char *name) {
        // Drained first, so that a late, queued insertion would be caught as well.
        drainMainQueue();
        EXPECT_TRUE(items().isEmpty()) << name;
        EXPECT_EQ(shownText(), QStringLiteral("Hello world")) << name;
        EXPECT_TRUE(resourceNames().isEmpty()) << name;
        EXPECT_EQ(undoManager.canUndo(), couldUndo) << name;
        EXPECT_EQ(undoManager.undoActionName(), lastStep) << name << ": a refused file leaves no undo step";
    };
    for (const Refusal &refusal : refusals) {
        presenter.errors.clear();
        ItemPasteAndDrop::takeDroppedFile(*controller, refusal.file, 0);
        DataView *question = openQuestion();
        ASSERT_TRUE(question) << refusal.name;
        EXPECT_EQ(question->container()->stringValue1Label, refusal.question) << refusal.name;
        refusal.beforeAnswer();
        answer(question, true);
        ASSERT_EQ(presenter.errors.size(), 1u) << refusal.name;
        // The message is compared after exactly one error was counted, so reading the first entry
        // is sound.
        EXPECT_TRUE(presenter.errors[0].localizedDescription.startsWith(refusal.reason))
            << refusal.name << ": " << presenter.errors[0].localizedDescription.toStdString();
        expectUnchanged(refusal.name);
    }

    // Chosen from the Paragraph menu: the insertion's alert gives the same reason after its own sentence.
    for (auto [insert, chosen, information] :
         {std::tuple{&InsertionAtSelection::insertPDF, pdf, QStringLiteral("The pdf document could not be inserted.")},
          std::tuple{&InsertionAtSelection::insertMovie, movie, QStringLiteral("The movie could not be inserted.")}}) {
        presenter.errors.clear();
        // Dropping the file first yields the reason in the presenter; the menu insertion of the
        // same file then has to repeat it word for word.
        ItemPasteAndDrop::takeDroppedFile(*controller, chosen, 0);
        answer(openQuestion(), true);
        ASSERT_EQ(presenter.errors.size(), 1u);
        QStringList alerts;
        // The alert writes into a local list by reference, and the hook is shared by all
        // insertions. It is therefore taken out again below, before the list goes out of scope.
        InsertionAtSelection::setFailureAlert(
            [&alerts](const QString &, const QString &informative) { alerts.append(informative); });
        // Answers the file dialog at once. The function holds its own copy of the path, so it does
        // not depend on the loop's variable.
        InsertionAtSelection::setFileChooser([path = chosen](const InsertionAtSelection::FileChoice &) { return path; });
        (InsertionAtSelection(state).*insert)();
        InsertionAtSelection::setFileChooser({});
        InsertionAtSelection::setFailureAlert({});
        // One alert, made of the insertion's own sentence, a line break and the reason that the
        // drop gave.
        EXPECT_EQ(alerts, QStringList{information + u'\n' + presenter.errors[0].localizedDescription});
        // The byte array behind the name is a temporary that lives until the call has returned,
        // which is long enough because the name is not kept.
        expectUnchanged(QFileInfo(chosen).fileName().toUtf8().constData());
    }
}

// Inserts four kinds one after another without touching the caret in between, then takes the whole
// run back and forth through the undo stack, slowly and in a rush. Items, placeholders, views and
// files have to keep in step each time.
TEST_F(ItemPasteAndDropTest, MenuInsertionsGoToTheCaretInTheirOrderAsOneUndoStepEach)
{
    const QString pdf = writePdf(QStringLiteral("two.pdf"), 2);
    const QString movie = itemsTestData(QStringLiteral("landscape.mp4"));
    struct Insertion
    {
        // A pointer to the menu command, so that the same loop can run them all; the rows without
        // a chosen file belong to the commands that need none.
        void (InsertionAtSelection::*insert)();
        QString chosenFile;
        ParagraphItemKind kind;
        QString actionName;
    };
    const std::vector<Insertion> insertions{
        {&InsertionAtSelection::insertTable, {}, ParagraphItemKind::table, QStringLiteral("New Table")},
        {&InsertionAtSelection::insertFigure, {}, ParagraphItemKind::figure, QStringLiteral("New Figure")},
        {&InsertionAtSelection::insertPDF, pdf, ParagraphItemKind::pdfObject, QStringLiteral("New PDF")},
        {&InsertionAtSelection::insertMovie, movie, ParagraphItemKind::movie, QStringLiteral("New Movie")},
    };
    // Between "w" and "orld", inside a word and away from the default caret, so an insertion at a
    // wrong place is noticed.
    placeCaret(7);
    std::vector<std::pair<ParagraphItemKind, qint64>> expected;
    for (const Insertion &insertion : insertions) {
        // Refers to the current row, so it is valid for this round alone; the next round replaces
        // it, and it is removed after the loop.
        InsertionAtSelection::setFileChooser([&insertion](const InsertionAtSelection::FileChoice &) { return insertion.chosenFile; });
        (InsertionAtSelection(state).*insertion.insert)();
        drainMainQueue();
        EXPECT_EQ(undoManager.undoActionName(), insertion.actionName);
        // The index is the caret's start plus the number of items already in: the table goes to 7,
        // the figure to 8, the PDF to 9 and the movie to 10. This holds only if the caret moves
        // past each new placeholder.
        expected.emplace_back(insertion.kind, 7 + qint64(expected.size()));
        EXPECT_EQ(placedItems(), expected) << insertion.actionName.toStdString();
    }
    InsertionAtSelection::setFileChooser({});
    // Two files for four items: the table is made without one, and the new figure has no picture
    // yet.
    EXPECT_EQ(resourceNames(), (QStringList{QStringLiteral("landscape.mp4"), QStringLiteral("two.pdf")}));

    // Each undo takes one item out with its placeholder, its view and its file; undone faster than the text
    // rebuilds its views, the last two still come back where they stood.
    for (size_t left = insertions.size(); left > 0; --left) {
        undoStep();
        expected.pop_back();
        EXPECT_EQ(placedItems(), expected);
        // With left at 4 the movie goes and three items remain; at 1 the table goes and none does.
        // Items and hosts are counted separately, because a view could outlive its item.
        EXPECT_EQ(size_t(items().size()), left - 1);
        EXPECT_EQ(controller->itemHosting().hosts().size(), left - 1);
    }
    // No draining between the two redos or the two undos: the text sees requests for items that
    // have already gone again by the time it gets to work, and must end up with no view for them.
    ASSERT_TRUE(undoManager.redo());
    ASSERT_TRUE(undoManager.redo());
    drainMainQueue();
    ASSERT_TRUE(undoManager.undo());
    ASSERT_TRUE(undoManager.undo());
    drainMainQueue();
    ASSERT_EQ(controller->itemHosting().hosts().size(), 0u);
    EXPECT_EQ(shownText(), QStringLiteral("Hello world"));
    EXPECT_TRUE(resourceNames().isEmpty());
    // The files of the PDF and the movie are put aside by undo, not destroyed, which is what
    // allows the redo below to bring them back.
    EXPECT_EQ(deletedNames().size(), 2);

    // Redone faster than the text rebuilds its views, they come back in their former order all the same.
    for (const Insertion &insertion : insertions) {
        // The list was emptied by the undo loop and is filled again as in the first run, so the
        // four items must return to 7, 8, 9 and 10 although the queue is drained just once at the
        // end.
        ASSERT_TRUE(undoManager.redo());
        expected.emplace_back(insertion.kind, 7 + qint64(expected.size()));
    }
    drainMainQueue();
    EXPECT_EQ(placedItems(), expected);
    EXPECT_EQ(resourceNames(), (QStringList{QStringLiteral("landscape.mp4"), QStringLiteral("two.pdf")}));
    // Redo moved the files back, so none may remain among those put aside.
    EXPECT_TRUE(deletedNames().isEmpty());
}

// Pictures as phones, cameras and other programs make them, by every way a new picture comes in: each is
// stored as it is meant to be seen (a photo's orientation applied to the stored pixels), from any type the
// image reader reads, up to the size the figure views show; a larger one is refused with its size.
TEST_F(ItemPasteAndDropTest, PicturesAreStoredAsTheyAreMeantToBeSeenByEveryWayIn)
{
    // What comes in and what has to be stored. The bytes and the type serve the ways through the
    // clipboard, the file name those that need a file on disk.
    struct Picture
    {
        const char *name;
        QByteArray bytes;
        QString type;
        QString fileName;
        QSize storedSize; // invalid when the picture is refused
    };
    const QString onePage = writePdf(QStringLiteral("page.pdf"), 1);
    // The upright photo holds 60 x 40 pixels plus an orientation that turns them by a quarter,
    // hence 40 x 60 when stored. The large photo, at 8000 on each side, stays just under the limit
    // of 8192; the last picture, at 20000, exceeds it and has no stored size.
    const std::vector<Picture> pictures{
        {"photo of a phone held upright", orientedJpegBytes(60, 40, 6), QStringLiteral("image/jpeg"),
         QStringLiteral("upright.jpg"), QSize(40, 60)},
        {"gif", gifBytes(41, 30, Qt::darkGreen), QStringLiteral("image/gif"), QStringLiteral("moving.gif"), QSize(41, 30)},
        {"64-megapixel photo", pictureBytes(8000, 8000, Qt::darkCyan, "JPG"), QStringLiteral("image/jpeg"),
         QStringLiteral("large.jpg"), QSize(8000, 8000)},
        {"one-page pdf", readFile(onePage), QStringLiteral("application/pdf"), QStringLiteral("page.pdf"),
         *ImageFile::pixelSize(onePage)},
        {"more pixels than can be shown", pngHeaderBytes(20000, 20000), QStringLiteral("image/png"),
         QStringLiteral("huge.png"), QSize()},
    };
    const QString tooLarge = QStringLiteral("The image is 20000 × 20000 pixels, more than the 8192 × 8192 pixels that can be shown.");

    // Each way in gives the figure that took the picture, or the reason it was refused.
    struct Taken
    {
        // A figure without a refusal means success, and a refusal without a figure means that the
        // picture was turned down. With neither, the picture was lost silently, which the loop
        // below reports as a failure.
        Figure *figure = nullptr;
        QString refusal;
    };
    // The items pile up in the paragraph from case to case, so the new one is found by comparing
    // with the list from before. Null when nothing was added or when the new item is not a figure.
    const auto newFigure = [this](const QList<ParagraphItem *> &before) -> Figure * {
        for (ParagraphItem *item : items())
            if (!before.contains(item))
                return dynamic_cast<Figure *>(item);
        return nullptr;
    };
    const auto refusalShown = [this]() {
        return presenter.errors.empty() ? QString() : presenter.errors.front().localizedDescription;
    };
    const auto insertFigure = [&] {
        const QList<ParagraphItem *> before = items();
        InsertionAtSelection(state).insertFigure();
        drainMainQueue();
        return newFigure(before);
    };
    // The two ways onto an existing figure report by their return value instead of through the
    // presenter. This brings them into the same form, and counts the figure as having taken the
    // picture only if the outcome says that it was stored.
    const auto asAlerted = [](const FigureImagePaste::Outcome &outcome, Figure *figure) {
        return outcome.alert ? Taken{nullptr, outcome.alert->informativeText} : Taken{outcome.stored ? figure : nullptr, {}};
    };
    // The sentence put before the reason when a picture is refused on its way into text. Built
    // with an empty reason and cut from the message, it leaves the bare reason, so one expected
    // text serves all ways in.
    const QString notAdded = FigureImage::imageNotAddedError({}).localizedDescription;
    const std::vector<std::pair<const char *, std::function<Taken(const Picture &)>>> waysIn{
        {"pasted into text", [&](const Picture &picture) {
             const QList<ParagraphItem *> before = items();
             auto *data = new QMimeData;
             data->setData(picture.type, picture.bytes);
             paste(data);
             return Taken{newFigure(before), refusalShown().remove(notAdded)};
         }},
        {"dropped on text", [&](const Picture &picture) {
             // A drop hands over a path, so the bytes are first written to a real file whose name
             // has the matching extension.
             const QList<ParagraphItem *> before = items();
             ItemPasteAndDrop::takeDroppedFile(*controller, writeText(picture.fileName, picture.bytes), 0);
             DataView *question = openQuestion();
             // Any other question means that the file was judged wrongly. It is closed before
             // leaving, as a window left open could be mistaken for the next picture's question.
             if (!question || question->container()->stringValue1Label != QStringLiteral("Insert New Image or Link to File ?")) {
                 if (question)
                     question->close();
                 return Taken{nullptr, QStringLiteral("not asked about as an image")};
             }
             answer(question, true);
             return Taken{newFigure(before), refusalShown().remove(notAdded)};
         }},
        {"New Figure, then pasted on it", [&](const Picture &picture) {
             // The figure is inserted empty and given its picture afterwards, so on refusal the
             // empty figure remains in the paragraph, but is not reported as having taken
             // anything.
             Figure *figure = insertFigure();
             QMimeData data;
             data.setData(picture.type, picture.bytes);
             return asAlerted(FigureImagePaste::paste(figure, nullptr, data), figure);
         }},
        {"dropped on a figure", [&](const Picture &picture) {
             Figure *figure = insertFigure();
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(writeText(picture.fileName, picture.bytes))});
             return asAlerted(FigureImagePaste::drop(figure, nullptr, data), figure);
         }},
    };

    // Every way is tried with every picture, twenty combinations in one paragraph. The name of the
    // pair goes into each message, since the line of the failure alone would not tell them apart.
    for (const auto &[way, take] : waysIn) {
        for (const Picture &picture : pictures) {
            const std::string name = std::string(way) + ", " + picture.name;
            presenter.errors.clear();
            const Taken taken = take(picture);
            // An invalid size marks a picture that must be refused. The texts are compared as
            // standard strings, which the test framework prints readably.
            if (!picture.storedSize.isValid()) {
                EXPECT_FALSE(taken.figure) << name;
                EXPECT_EQ(taken.refusal.toStdString(), tooLarge.toStdString()) << name;
                continue;
            }
            // Reported without ending the test, so the other pairs still run; the rest of this
            // round reads from the figure and has to be skipped.
            if (!taken.figure) {
                ADD_FAILURE() << name << " was not taken: " << taken.refusal.toStdString();
                continue;
            }
            EXPECT_EQ(QSize(taken.figure->pixelWidth(), taken.figure->pixelHeight()), picture.storedSize) << name;
            const QString stored = FigureImage::imageFilePath(taken.figure);
            // A PDF page is kept as it came, byte for byte, since it has no pixels to turn.
            if (picture.type == QLatin1String("application/pdf")) {
                EXPECT_EQ(readFile(stored), picture.bytes) << name;
                continue;
            }
            // The stored pixels themselves are turned: the file needs no tag to be shown upright.
            QImageReader storedPicture(stored);
            // The JPEG and GIF pictures have both become PNG files by now, whatever name or type
            // they arrived with.
            EXPECT_EQ(storedPicture.format(), "png") << name;
            EXPECT_EQ(storedPicture.size(), picture.storedSize) << name;
            // That size belongs to the turned photo alone. Column 39 is its right edge and column
            // 0 its left, both looked at halfway down the 60 rows. Blue and red are compared with
            // each other because JPEG compression does not keep exact colours.
            if (picture.storedSize == QSize(40, 60)) {
                const QImage turned = storedPicture.read();
                EXPECT_GT(qBlue(turned.pixel(39, 30)), qRed(turned.pixel(39, 30))) << name << ": the top turned to the right";
                EXPECT_GT(qRed(turned.pixel(0, 30)), qBlue(turned.pixel(0, 30))) << name;
            }
        }
    }

    // A PDF of several pages pasted into text becomes a PDF object, as the same file dropped does.
    presenter.errors.clear();
    const QList<ParagraphItem *> before = items();
    auto *pages = new QMimeData;
    pages->setData(QStringLiteral("application/pdf"), readFile(writePdf(QStringLiteral("pages.pdf"), 3)));
    paste(pages);
    EXPECT_TRUE(presenter.errors.empty()) << refusalShown().toStdString();
    const QList<ParagraphItem *> after = items();
    // Fatal on purpose: the search that follows is read without a further check, so there must be
    // a new item to find.
    ASSERT_EQ(after.size(), before.size() + 1);
    const auto added = std::find_if(after.begin(), after.end(), [&](ParagraphItem *item) { return !before.contains(item); });
    EXPECT_EQ((*added)->kind(), ParagraphItemKind::pdfObject);
    // Clipboard data has no file name, so the stored document gets a default one.
    EXPECT_TRUE(resourceNames().contains(QStringLiteral("pasted.pdf")));
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Paste"));
}

// Follows one figure through undo, redo and undo again, once pasted and once dropped. Both must
// behave as a single step that covers the item, its placeholder and its file, although the two
// steps have different names.
TEST_F(ItemPasteAndDropTest, AnUndonePasteOrDropTakesTheFigureItsPlaceholderAndItsFile)
{
    const QByteArray png = pngBytes(Qt::red);
    const QString dropped = writeImage(QStringLiteral("dropped.png"), 40, 30);
    struct Route
    {
        // The label for messages, the way to insert, and the name that the undo step must carry.
        const char *name;
        std::function<void()> insert;
        QString actionName;
    };
    const std::vector<Route> routes{
        {"paste", [&] {
             auto *data = new QMimeData;
             data->setData(QStringLiteral("image/png"), png);
             paste(data);
         }, QStringLiteral("Paste")},
        {"drop", [&] {
             ItemPasteAndDrop::takeDroppedFile(*controller, dropped, 5);
             answer(openQuestion(), true);
         }, QStringLiteral("New Figure")},
    };
    for (const Route &route : routes) {
        // The earlier route moved the caret; both routes have to insert at 5 for the check after
        // the redo.
        placeCaret(5);
        route.insert();
        ASSERT_EQ(items().size(), 1) << route.name;
        EXPECT_EQ(undoManager.undoActionName(), route.actionName) << route.name;
        // The stored name differs between the routes, so it is noted here and compared after the
        // redo instead of being written out.
        const QStringList stored = resourceNames();
        ASSERT_EQ(stored.size(), 1) << route.name;
        // The first route ends with its file put aside, so the second does not start from zero;
        // what counts is that undo adds exactly one.
        const qsizetype setAside = deletedNames().size();

        undoStep();
        EXPECT_TRUE(items().isEmpty()) << route.name;
        EXPECT_EQ(shownText(), QStringLiteral("Hello world")) << route.name;
        EXPECT_TRUE(controller->itemHosting().hosts().empty()) << route.name;
        EXPECT_TRUE(resourceNames().isEmpty()) << route.name;
        EXPECT_EQ(deletedNames().size(), setAside + 1) << route.name;

        redoStep();
        EXPECT_EQ(placedItems(), (std::vector<std::pair<ParagraphItemKind, qint64>>{{ParagraphItemKind::figure, 5}}))
            << route.name;
        EXPECT_EQ(resourceNames(), stored) << route.name;
        // Leaves the paragraph as plain text again for the next route.
        undoStep();
    }
}

// Spreadsheet programs put a picture of the cells beside their text, so an image on the clipboard
// does not by itself mean that a picture was copied. Text beside the image makes it a text paste;
// markup that merely refers to an image does not.
TEST_F(ItemPasteAndDropTest, ASpreadsheetRangeIsPastedAsTabSeparatedLinesAndALoneImageAsAFigure)
{
    const QByteArray png = pngBytes(Qt::blue);
    const QString cellsHtml = QStringLiteral("<html><body><table><tr><td><b>Name</b></td><td>Mark</td></tr>"
                                             "<tr><td>Ada</td><td>6</td></tr></table></body></html>");
    struct Case
    {
        const char *name;
        QString html;
        QString text;
        bool figure;
    };
    // The rows with a figure are undone in the loop, the text paste is not, so the spreadsheet
    // range has to stay last.
    const std::vector<Case> cases{
        {"image alone", {}, {}, true},
        {"image with its reference", QStringLiteral("<img src=\"https://example.org/cells.png\">"), {}, true},
        {"spreadsheet range", cellsHtml, QStringLiteral("Name\tMark\r\nAda\t6\r\n"), false},
    };
    for (const Case &pasted : cases) {
        auto *data = new QMimeData;
        // A format is set only if the row has something for it, because offering an empty text
        // would be a different clipboard from one without text.
        if (!pasted.html.isEmpty())
            data->setHtml(pasted.html);
        if (!pasted.text.isEmpty()) {
            data->setText(pasted.text);
            data->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1 Name}"));
        }
        // The image is on the clipboard in every case, so the outcome depends on what accompanies
        // it.
        data->setData(QStringLiteral("image/png"), png);
        placeCaret(5);
        paste(data);
        EXPECT_EQ(items().size(), pasted.figure ? 1 : 0) << pasted.name;
        if (pasted.figure) {
            EXPECT_EQ(shownText(), QStringLiteral("Hello\uFFFC world")) << pasted.name;
            undoStep();
            continue;
        }
        // The line ends become single line feeds and the last one is kept, so " world" moves to a
        // line of its own after the two rows.
        EXPECT_EQ(shownText(), QStringLiteral("HelloName\tMark\nAda\t6\n world")) << pasted.name;
        QTextCursor cell(controller->document());
        // A cursor reports the format of the character before it, so position 6 looks at the "N"
        // of "Name", the first pasted character.
        cell.setPosition(6);
        EXPECT_EQ(cell.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("DejaVu Sans")})
            << "the cells take the paragraph's own style";
        // "Name" is bold in the HTML, so a normal weight shows that the markup was not used.
        EXPECT_NE(cell.charFormat().fontWeight(), QFont::Bold);
    }
}

} // namespace
} // namespace qw::test
