/*
 * Tests how items are attached to the text of a paragraph or note, and how PDF and movie files are
 * taken into a document. Each test wraps a paragraph or note in a TextHolder, attaches or adds
 * through it, and checks the item's owner and position, the change notifications or the files in
 * the resources folder. A ChangeRecorder counts the notifications sent after it was made, so it is
 * created before the step under test. The refusal tests also check that no file, object or
 * notification is left behind.
 */
#include "ItemsFixture.h"

#include "items/PdfFile.h"
#include "items/TextHolder.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/Figure.h"
#include "model/FileReference.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "model/TableHeaderCell.h"

#include <QBuffer>
#include <QImage>

#include <optional>

namespace qw::test {
namespace {

using TextHolderTest = ItemsFixture;

TEST_F(TextHolderTest, AttachingANewFigureToAParagraphOrNote)
{
    Paragraph *paragraph = makePlacedParagraph();
    ChangeRecorder figuresChanged(context.get(), &DocumentChanges::figuresChanged);
    // A null item asks for a new one; the number is the character position in the text.
    Figure *figure = TextHolder(paragraph).attachFigure(nullptr, 7);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->paragraph(), paragraph);
    EXPECT_EQ(figure->characterIndex(), 7);
    // One attachment sends one notification, and it carries the context, not the figure.
    EXPECT_EQ(figuresChanged.objects, std::vector<const void *>{context.get()});

    Note *note = makeNote(paragraph);
    Figure *inNote = TextHolder(note).attachFigure(nullptr, 2);
    EXPECT_EQ(inNote->note(), note);
    // A figure in a note has the note as its owner and no paragraph, although the note itself
    // belongs to one.
    EXPECT_EQ(inNote->paragraph(), nullptr);
    EXPECT_EQ(figuresChanged.count(), 2);
}

TEST_F(TextHolderTest, AttachingAnExistingItemMovesIt)
{
    Page *page = makePage(makeChapter(), 1.0);
    Paragraph *first = makeParagraph(page, 1.0);
    Paragraph *second = makeParagraph(page, 2.0);
    DataTable *table = TextHolder(first).attachTable(nullptr, 0);
    Note *note = makeNote(second);
    // Passing an existing table moves it: the paragraph it had is cleared when the note becomes
    // its owner.
    TextHolder(note).attachTable(table, 3);
    EXPECT_EQ(table->note(), note);
    EXPECT_EQ(table->paragraph(), nullptr);
    // The way back, from a note to a paragraph, must clear the note in the same manner.
    TextHolder(second).attachTable(table, 4);
    EXPECT_EQ(table->paragraph(), second);
    EXPECT_EQ(table->note(), nullptr);
    EXPECT_EQ(table->characterIndex(), 4);
    // The first paragraph must have lost the table as well, or it would be listed in two places.
    EXPECT_TRUE(TextHolder(first).paragraphItems().isEmpty());
    EXPECT_EQ(TextHolder(second).paragraphItems(), QList<ParagraphItem *>({table}));
}

TEST_F(TextHolderTest, NewItemsHaveTheirDefaultContent)
{
    TextHolder holder(makePlacedParagraph());
    DataTable *table = holder.attachTable(nullptr, 0);
    ASSERT_EQ(table->headerCells().size(), 5);
    ASSERT_EQ(table->rows().size(), 5);
    for (const DataTableRow *row : table->rows()) {
        ASSERT_EQ(row->cellCount(), 5);
        // Qt compares a null string and an empty one as equal, so either passes for an empty cell.
        for (qint64 column = 0; column < 5; ++column)
            EXPECT_EQ(row->columnText(column), QString());
    }
    FileReference *reference = holder.attachFileReference(nullptr, 1);
    EXPECT_EQ(reference->size(), QSizeF(25, 15));
    EXPECT_EQ(holder.paragraphItems().size(), 2);
}

TEST_F(TextHolderTest, WithoutAContextNothingCanBeMade)
{
    ObjectContext loose(DocumentModel::shared());
    auto *paragraph = loose.insert<Paragraph>(EntityName::paragraph);
    // The deletion takes the paragraph out of its context, which is the state this test needs;
    // attaching then gives null and sends no notification.
    ASSERT_TRUE(loose.deleteObject(paragraph).ok());
    ChangeRecorder figuresChanged(&loose, &DocumentChanges::figuresChanged);
    EXPECT_EQ(TextHolder(paragraph).attachFigure(nullptr, 0), nullptr);
    EXPECT_EQ(figuresChanged.count(), 0);
}

TEST_F(TextHolderTest, AddingAMovieUnderATakenNameGetsAFreeName)
{
    TextHolder holder(makePlacedParagraph());
    const QString source = outsideFile(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(QFile::copy(itemsTestData(QStringLiteral("landscape.mp4")), source));
    ChangeRecorder moviesChanged(context.get(), &DocumentChanges::moviesChanged);
    Result<Movie *> first = holder.addMovieFromFile(source, 3);
    // The same source goes in twice, so the second copy finds "clip.mp4" taken and becomes
    // "clip_1.mp4".
    Result<Movie *> second = holder.addMovieFromFile(source, 9);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ((*first)->movieFileName(), QStringLiteral("clip.mp4"));
    EXPECT_EQ((*second)->movieFileName(), QStringLiteral("clip_1.mp4"));
    EXPECT_EQ((*second)->characterIndex(), 9);
    EXPECT_EQ(resourceNames(), QStringList({QStringLiteral("clip.mp4"), QStringLiteral("clip_1.mp4")}));
    // The ratio is height divided by width, 36 / 64 = 0.5625 for this wide movie.
    EXPECT_NEAR((*first)->movieAspectRatio(), 36.0 / 64.0, 1e-9);
    EXPECT_EQ(moviesChanged.count(), 2);
    // The queue is emptied first, so that work waiting there has run before the context is asked
    // for unsaved changes.
    drainMainQueue();
    EXPECT_FALSE(context->hasChanges()) << "the context is saved after adding";
}

// What the user may pick or drop as a PDF or a movie that the program cannot show as one: refused with the
// reason before anything is copied into the document.
TEST_F(TextHolderTest, AFileThatCannotBeReadAsItsKindIsRefusedBeforeItIsCopied)
{
    const QByteArray pdf = [&] {
        QFile file(writePdf(QStringLiteral("whole.pdf"), 2));
        // EXPECT is used because ASSERT returns without a value, which a lambda that returns bytes
        // cannot do.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    // Its index (the "moov" box) comes after the pictures, as a camera writes it: cut off with the tail.
    const QByteArray movie = [&] {
        QFile file(itemsTestData(QStringLiteral("landscape.mp4")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    // A valid file of another kind: the PNG bytes are later stored under a PDF name and a movie
    // name, so a matching extension must not be enough.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    struct Case
    {
        const char *name;
        QByteArray contents;
        bool asMovie;
        const char *reason;
    };
    // Both kinds get the same five defects: half of the file, a few leading bytes, no bytes, plain
    // text and a picture.
    const Case cases[] = {
        {"tail-cut.pdf", pdf.left(pdf.size() / 2), false, "cannot be read as a PDF document"},
        {"header-only.pdf", pdf.left(9), false, "cannot be read as a PDF document"},
        {"empty.pdf", QByteArray(), false, "cannot be read as a PDF document"},
        {"notes.pdf", QByteArray("plain text, not a PDF\n"), false, "cannot be read as a PDF document"},
        {"picture.pdf", png, false, "cannot be read as a PDF document"},
        {"tail-cut.mp4", movie.left(movie.size() / 2), true, "cannot be played as a movie"},
        {"header-only.mp4", movie.left(32), true, "cannot be played as a movie"},
        {"empty.mp4", QByteArray(), true, "cannot be played as a movie"},
        {"notes.mp4", QByteArray("plain text, not a movie\n"), true, "cannot be played as a movie"},
        {"picture.mp4", png, true, "cannot be played as a movie"},
    };
    TextHolder holder(makePlacedParagraph());
    ChangeRecorder pdfsChanged(context.get(), &DocumentChanges::pdfObjectsChanged);
    ChangeRecorder moviesChanged(context.get(), &DocumentChanges::moviesChanged);
    for (const Case &c : cases) {
        const QString path = writeText(QString::fromLatin1(c.name), c.contents);
        // The two add methods return different result types; the lambda reduces both to an
        // optional error, empty when the file was accepted.
        const auto failure = [&]() -> std::optional<Error> {
            if (c.asMovie) {
                const Result<Movie *> movieAdded = holder.addMovieFromFile(path, 0);
                return movieAdded ? std::nullopt : std::optional<Error>(movieAdded.error());
            }
            const Result<PDFObject *> pdfAdded = holder.addPDFFromFile(path, 0);
            return pdfAdded ? std::nullopt : std::optional<Error>(pdfAdded.error());
        }();
        // This has to stop the test, as the next line dereferences the error.
        ASSERT_TRUE(failure) << c.name;
        const QString description = failure->localizedDescription;
        EXPECT_TRUE(description.contains(QString::fromLatin1(c.reason))) << c.name << ": " << description.toStdString();
        EXPECT_TRUE(description.contains(QString::fromLatin1(c.name))) << c.name;
    }
    // Checked once after the loop, so a trace left by any of the cases is found.
    EXPECT_TRUE(resourceNames().isEmpty()) << "nothing was copied into the document";
    EXPECT_EQ(pdfsChanged.count(), 0);
    EXPECT_EQ(moviesChanged.count(), 0);
    EXPECT_TRUE(context->fetch<PDFObject>(PDFObject::fetchRequest())->isEmpty());
    EXPECT_TRUE(context->fetch<Movie>(Movie::fetchRequest())->isEmpty());

    // The whole files are taken.
    EXPECT_TRUE(holder.addPDFFromFile(writeText(QStringLiteral("whole-copy.pdf"), pdf), 0).ok());
    // The same bytes uncut are accepted, which shows that the refusals above come from the damage
    // and not from the test data.
    EXPECT_TRUE(holder.addMovieFromFile(writeText(QStringLiteral("whole.mp4"), movie), 0).ok());
}

TEST_F(TextHolderTest, AddingAPdfThatCannotBeCopiedMakesNothing)
{
    TextHolder holder(makePlacedParagraph());
    ChangeRecorder pdfsChanged(context.get(), &DocumentChanges::pdfObjectsChanged);
    // No file was written under this name, so adding fails on reading, and the message names the
    // file and says why.
    Result<PDFObject *> added = holder.addPDFFromFile(outsideFile(QStringLiteral("missing.pdf")), 0);
    EXPECT_FALSE(added.ok());
    EXPECT_EQ(added.error().localizedDescription,
              QStringLiteral("The file \"missing.pdf\" cannot be read as a PDF document: it is not there."));
    EXPECT_EQ(pdfsChanged.count(), 0);
    Result<QList<PDFObject *>> objects = context->fetch<PDFObject>(PDFObject::fetchRequest());
    EXPECT_TRUE(objects->isEmpty());
}

TEST_F(TextHolderTest, AddingAPdfOutsideAnOpenDocumentFails)
{
    TextHolder holder(makePlacedParagraph());
    // The PDF itself is readable; without resources the document has no place to copy it to.
    document->setResources(nullptr);
    EXPECT_FALSE(holder.addPDFFromFile(writePdf(QStringLiteral("a.pdf"), 1), 0).ok());
    EXPECT_TRUE(resourceNames().isEmpty());
}

TEST_F(TextHolderTest, AddingAPdfOpensIt)
{
    TextHolder holder(makePlacedParagraph());
    Result<PDFObject *> added = holder.addPDFFromFile(writePdf(QStringLiteral("three.pdf"), 3), 5);
    ASSERT_TRUE(added.ok());
    // The pages are counted through the added object, so its file must be in place and open as a
    // PDF.
    EXPECT_EQ(PdfFile::pageCount(*added), 3);
    EXPECT_EQ((*added)->pdfFileName(), QStringLiteral("three.pdf"));
}

} // namespace
} // namespace qw::test
