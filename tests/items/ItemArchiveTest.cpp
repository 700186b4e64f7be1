/*
 * Checks that figures, movies, PDF objects and file references survive a trip through the
 * clipboard as archived data. ItemPasteboard packs an item under the type of its kind; for
 * reading, an ItemProviderContext names the receiving document, and ItemArchive checks the data,
 * makes a new item there and copies its file into that document's resources. The first tests
 * follow successful pastes within a document and into another one. The later ones feed in altered
 * data and compare item counts and file names before and after, as a refused archive must leave no
 * trace.
 */
#include "ClipboardFixture.h"

#include "items/FigureImage.h"
#include "items/FileReferenceFile.h"
#include "items/ItemPasteboard.h"
#include "items/MovieFile.h"
#include "items/PdfFile.h"
#include "items/TextHolder.h"
#include "model/Figure.h"
#include "model/FileReference.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "platform/MainQueue.h"

#include <QFile>

using namespace qw;
using namespace qw::test;

namespace {

// Adds PDF objects with a file, two ways to read archived data, and a maker of altered archives to
// the clipboard fixture.
class ItemArchiveTest : public ClipboardFixture
{
protected:
    PDFObject *pdfWithFile()
    {
        PDFObject *pdf = TextHolder(makePlacedParagraph()).createPDFObject();
        // The file has two pages, so the page index 1 set below stays within it. The other values
        // are chosen so that the paste test can recognise them in the copy.
        PdfFile::storePDFFileName(pdf, addResource(writePdf(QStringLiteral("doc.pdf"), 2), QStringLiteral("doc.pdf")));
        pdf->setLegend(QStringLiteral("Slides"));
        pdf->setFrameValue(QRectF(10, 20, 300, 400));
        pdf->setPdfPageIndex(1);
        pdf->setPdfScaleFactor(1.5);
        pdf->setPdfAutoscale(false);
        pdf->setCharacterIndex(4);
        return pdf;
    }

    // Reads the data into a document through the clipboard side, as a paste handler does.
    static Result<ParagraphItem *> paste(OwningDocument *into, const QMimeData &data)
    {
        // The receiving document is set for as long as this object lives, so it needs a name: an
        // unnamed temporary would be gone before the read starts.
        ItemProviderContext receiving(into);
        return ItemPasteboard::read(data);
    }

    static Result<ParagraphItem *> readAs(ParagraphItemKind kind, OwningDocument *into, const QByteArray &data)
    {
        // Skips the clipboard and hands the bytes straight to the reader under the kind's own
        // type, which lets a test pass data no item would have produced.
        ItemProviderContext receiving(into);
        return ItemArchive::objectWithItemProviderData(kind, data, ItemArchive::typeIdentifier(kind));
    }

    // A legitimate PDF archive (of one PDF object made on first use) with entries changed.
    QByteArray pdfArchiveWith(const std::function<void(KeyedArchive &, ItemArchiveFormat::IdentityValues &)> &change)
    {
        // The first call creates a PDF object and adds doc.pdf to the resources. Callers therefore
        // take their counts after calling this method, or that object would look like a leftover
        // of the read.
        if (!pdfRoot)
            pdfRoot = std::get<ItemArchiveFormat::Root>(ItemArchiveFormat::readRoot(*ItemArchive::archive(*pdfWithFile()).data));
        const ItemArchiveFormat::Root &root = *pdfRoot;
        // Both sets of values are copied, so a change made for one case does not carry over to the
        // next.
        KeyedArchive values = root.attributeValues;
        ItemArchiveFormat::IdentityValues identity = root.identityValues;
        change(values, identity);
        return crafted(values, identity);
    }

    // Keeps the decoded archive between calls, so one test with many cases makes just one
    // original.
    std::optional<ItemArchiveFormat::Root> pdfRoot;
};

QStringList stored(const QString &folder)
{
    return TestResources::entries(folder);
}

} // namespace

TEST_F(ItemArchiveTest, aPdfObjectPastedIntoItsOwnDocumentIsACopyWithItsOwnFile)
{
    PDFObject *original = pdfWithFile();
    std::unique_ptr<QMimeData> data = ItemPasteboard::mimeData(*original);
    // The item is offered in the type of its kind alone, with no plain text or image beside it.
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("application/x-quirewright-pdf-object")});

    Result<ParagraphItem *> pasted = paste(document.get(), *data);
    ASSERT_TRUE(pasted.ok()) << pasted.error().localizedDescription.toStdString();
    auto *copy = dynamic_cast<PDFObject *>(*pasted);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->id(), original->id());
    // A paste makes the item in the document but attaches it to nothing yet; placing it is left to
    // the caller.
    EXPECT_EQ(copy->owner(), nullptr);
    EXPECT_EQ(copy->legend(), QStringLiteral("Slides"));
    EXPECT_EQ(copy->frameValue(), QRectF(10, 20, 300, 400));
    EXPECT_EQ(copy->pdfPageIndex(), 1);
    EXPECT_EQ(copy->pdfScaleFactor(), 1.5);
    EXPECT_FALSE(copy->pdfAutoscale());
    // The name doc.pdf is taken in this document, so the copy's file gets a number. Each object
    // then has its own file, and the original's name stays unchanged.
    EXPECT_EQ(copy->pdfFileName(), QStringLiteral("doc_1.pdf"));
    EXPECT_EQ(original->pdfFileName(), QStringLiteral("doc.pdf"));
    EXPECT_EQ(PdfFile::pageCount(copy), 2);
    EXPECT_EQ(resourceNames(), (QStringList{QStringLiteral("doc.pdf"), QStringLiteral("doc_1.pdf")}));
    // The copied file and the item are saved together on the main queue.
    drainMainQueue();
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(ItemArchiveTest, itemsPastedIntoAnotherDocumentBringTheirFilesAndValues)
{
    Figure *figure = TextHolder(makePlacedParagraph()).createFigure();
    FigureImage::storeImageFileName(figure, addResource(writeImage(QStringLiteral("cat.png"), 40, 30), QStringLiteral("cat.png")));
    figure->setLegend(QStringLiteral("A cat"));
    Movie *movie = TextHolder(makePlacedParagraph()).createMovie();
    MovieFile::storeMovieFileName(movie, addResource(itemsTestData(QStringLiteral("landscape.mp4")), QStringLiteral("clip.mp4")));
    movie->setShowLegend(true);
    FileReference *reference = TextHolder(makePlacedParagraph()).createFileReference();
    FileReferenceFile::setFile(reference, writeText(QStringLiteral("notes.txt"), "hello"));
    reference->setLegend(QStringLiteral("Notes"));

    // The clipboard data is a temporary that lives until the end of this full statement, which is
    // long enough because the read is finished by then.
    Result<ParagraphItem *> pastedFigure = paste(otherDocument.get(), *ItemPasteboard::mimeData(*figure));
    ASSERT_TRUE(pastedFigure.ok()) << pastedFigure.error().localizedDescription.toStdString();
    auto *figureCopy = static_cast<Figure *>(*pastedFigure);
    // The copy belongs to the store of the receiving document, not to the one the figure came
    // from.
    EXPECT_EQ(figureCopy->context(), otherContext.get());
    // No file of this name exists in the other document, so it is kept without a number.
    EXPECT_EQ(figureCopy->imageFileName(), QStringLiteral("cat.png"));
    EXPECT_EQ(figureCopy->pixelWidth(), 40);
    EXPECT_EQ(figureCopy->legend(), QStringLiteral("A cat"));
    EXPECT_EQ(FigureImage::image(figureCopy).size(), QSize(40, 30));

    Result<ParagraphItem *> pastedMovie = paste(otherDocument.get(), *ItemPasteboard::mimeData(*movie));
    ASSERT_TRUE(pastedMovie.ok()) << pastedMovie.error().localizedDescription.toStdString();
    auto *movieCopy = static_cast<Movie *>(*pastedMovie);
    EXPECT_EQ(movieCopy->movieFileName(), QStringLiteral("clip.mp4"));
    // The aspect ratio and frame are compared with the source movie instead of fixed numbers, as
    // they depend on the test film.
    EXPECT_DOUBLE_EQ(movieCopy->movieAspectRatio(), movie->movieAspectRatio());
    EXPECT_EQ(movieCopy->frameValue(), movie->frameValue());
    EXPECT_TRUE(movieCopy->showLegend());
    EXPECT_NE(movieCopy->id(), movie->id());

    Result<ParagraphItem *> pastedReference = paste(otherDocument.get(), *ItemPasteboard::mimeData(*reference));
    ASSERT_TRUE(pastedReference.ok());
    auto *referenceCopy = static_cast<FileReference *>(*pastedReference);
    // A file reference travels as paths and icon data. Its file stays where it is, and the copy
    // resolves to the same path.
    EXPECT_EQ(referenceCopy->absoluteLocation(), reference->absoluteLocation());
    EXPECT_EQ(referenceCopy->filePath(), reference->filePath());
    EXPECT_EQ(referenceCopy->iconData(), reference->iconData());
    EXPECT_EQ(FileReferenceFile::resolvedPath(referenceCopy), FileReferenceFile::resolvedPath(reference));
    EXPECT_EQ(referenceCopy->legend(), QStringLiteral("Notes"));

    // The figure and the movie each brought their file, while notes.txt is absent because
    // references do not copy theirs. The source document still has both files, so they were copied
    // and not moved.
    EXPECT_EQ(stored(otherResources->packageResources()), (QStringList{QStringLiteral("cat.png"), QStringLiteral("clip.mp4")}));
    EXPECT_EQ(resourceNames(), (QStringList{QStringLiteral("cat.png"), QStringLiteral("clip.mp4")}));
}

TEST_F(ItemArchiveTest, aFigureWithoutImageIsPastedWithoutFileAndWithoutSave)
{
    Figure *figure = TextHolder(makePlacedParagraph()).createFigure();
    // Saving first settles the new figure, so that the queue count below is taken with no change
    // waiting in the store.
    ASSERT_TRUE(context->save().ok());
    const int pending = MainQueue::pendingCount();
    Result<ParagraphItem *> pasted = paste(document.get(), *ItemPasteboard::mimeData(*figure));
    ASSERT_TRUE(pasted.ok());
    EXPECT_TRUE(static_cast<Figure *>(*pasted)->imageFileName().isEmpty());
    // With no file to copy there is nothing to save together with the item, so the paste must not
    // add a job to the main queue.
    EXPECT_EQ(MainQueue::pendingCount(), pending);
    EXPECT_TRUE(resourceNames().isEmpty());
}

TEST_F(ItemArchiveTest, readersFailWithTheirKindsCodesAndTexts)
{
    // A sound archive of the wrong kind for most cases. Where the context, type or store is at
    // fault too, the expected code shows that this is found before the contents are looked at.
    const QByteArray figureData = *ItemArchive::archive(*TextHolder(makePlacedParagraph()).createFigure()).data;
    // The length is given by hand: two control bytes and fifteen characters make 17. It must
    // change along with the text.
    const QByteArray garbage("\x01\x02 not an archive", 17);
    const QByteArray arrayRoot = QByteArray::fromHex("80"); // an empty CBOR array
    // A readable root that holds the attribute values but none of its other entries.
    const QByteArray oneEntry = [] {
        KeyedArchive root;
        root.setValue(ItemArchiveFormat::attributeValuesKey, ArchiveValue(KeyedArchive()));
        return root.encoded();
    }();
    // A well-formed archive whose entity name is empty, which is why the expected message quotes
    // an empty class name.
    const QByteArray noEntityName = crafted({}, {});
    // A document without a store: the context is set, yet no item can be created in it.
    OwningDocument storeless;

    struct Case
    {
        ParagraphItemKind kind;
        OwningDocument *receiving;
        QByteArray data;
        QString type; // empty: the kind's own
        int code;
        QString message;
    };
    const auto pdf = ParagraphItemKind::pdfObject;
    const auto movie = ParagraphItemKind::movie;
    const auto reference = ParagraphItemKind::fileReference;
    const auto figure = ParagraphItemKind::figure;
    const QString missingContext = QStringLiteral("The item provider context needs to be set before an object can be created.");
    // The cases follow the reader's checks in order: context, type, store, decoding, shape of the
    // root, its entries, and the entity. Codes are not unique to a check in every kind. A movie
    // reports 28 both for garbage and for missing entries, and figures and file references use 17
    // for undecodable data as well as for a wrong class, so some cases differ only in their
    // message.
    const Case cases[] = {
        {pdf, nullptr, figureData, {}, 34, missingContext},
        {movie, nullptr, figureData, {}, 25, missingContext},
        {reference, nullptr, figureData, {}, 14, missingContext},
        {pdf, document.get(), figureData, QStringLiteral("public.data"), 35,
         QStringLiteral("The type \"public.data\" of data can not be read.")},
        {movie, document.get(), figureData, ItemArchive::typeIdentifier(figure), 26,
         QStringLiteral("The type \"application/x-quirewright-figure\" of data can not be read.")},
        {pdf, &storeless, figureData, {}, 36, QStringLiteral("The document store to create the pdf object could not be found.")},
        {figure, &storeless, figureData, {}, 16, QStringLiteral("The document store to create the figure could not be found.")},
        {movie, &storeless, figureData, {}, 27, QStringLiteral("The document store to create the movie could not be found.")},
        {pdf, document.get(), garbage, {}, 37, QStringLiteral("The pdf object's data could not be decoded.")},
        {reference, document.get(), garbage, {}, 17, QStringLiteral("The file reference's data could not be decoded.")},
        {movie, document.get(), garbage, {}, 28, QStringLiteral("The movie's data could not be decoded.")},
        {pdf, document.get(), arrayRoot, {}, 38, QStringLiteral("The pdf object's data could not be decoded.")},
        {movie, document.get(), arrayRoot, {}, 29, QStringLiteral("The movies's data could not be decoded.")},
        {pdf, document.get(), oneEntry, {}, 39, QStringLiteral("The pdf object's data could not be decoded.")},
        {movie, document.get(), oneEntry, {}, 28, QStringLiteral("The movie's data could not be decoded.")},
        {pdf, document.get(), figureData, {}, 40, QStringLiteral("Tried to decode an object from the wrong class: \"Figure\".")},
        {movie, document.get(), figureData, {}, 30, QStringLiteral("Tried to decode an object from the wrong class: \"Figure\".")},
        {figure, document.get(), noEntityName, {}, 17, QStringLiteral("Tried to decode an object from the wrong class: \"\".")},
        {reference, document.get(), figureData.left(figureData.size() - 3), {}, 17,
         QStringLiteral("The file reference's data could not be decoded.")},
    };
    // Taken after the sample figure was created, so that figure is included. The sum over all four
    // kinds also catches an item made in the wrong kind.
    const qsizetype itemsBefore = count(*context, EntityName::figure) + count(*context, EntityName::pdfObject) +
                                  count(*context, EntityName::movie) + count(*context, EntityName::fileReference);
    for (const Case &test : cases) {
        // Made anew for each case and gone at the end of the round, so a case with a null document
        // does not inherit the one before it.
        ItemProviderContext receiving(test.receiving);
        // An empty type in the table stands for the identifier of the case's own kind; the cases
        // about types give another one.
        const QString type = test.type.isEmpty() ? ItemArchive::typeIdentifier(test.kind) : test.type;
        Result<ParagraphItem *> read = ItemArchive::objectWithItemProviderData(test.kind, test.data, type);
        ASSERT_FALSE(read.ok()) << test.message.toStdString();
        EXPECT_EQ(read.error().domain, quirewrightErrorDomain);
        EXPECT_EQ(read.error().code, test.code) << test.message.toStdString();
        EXPECT_EQ(read.error().localizedDescription, test.message);
    }
    EXPECT_EQ(count(*context, EntityName::figure) + count(*context, EntityName::pdfObject) +
                  count(*context, EntityName::movie) + count(*context, EntityName::fileReference),
              itemsBefore);
}

TEST_F(ItemArchiveTest, aFileOutsideTheOpenDocumentsResourcesIsNeverCopied)
{
    const QString secret = writeText(QStringLiteral("id_rsa"), "PRIVATE KEY");
    const QString outsidePdf = writePdf(QStringLiteral("outside.pdf"), 1);
    // A link inside the resources that leads out, and a path that climbs out of them.
    ASSERT_TRUE(QFile::link(secret, resources->packageResources() + QStringLiteral("/key.pdf")));
    // This text begins with the resources folder, so comparing the start of the path would accept
    // it. It has to be judged by where it leads.
    const QString climbing = resources->packageResources() + QStringLiteral("/../../outside/outside.pdf");
    // A document that is not open: its resources count as outside too.
    TestResources closed(folder.filePath(QStringLiteral("Closed.qwr")), folder.filePath(QStringLiteral("closed-working.qwr")));
    // The file really exists in a folder laid out like a document's resources, so it can be
    // refused only because no open document owns that folder.
    ASSERT_TRUE(QFile::copy(outsidePdf, closed.packageResources() + QStringLiteral("/closed.pdf")));

    // Besides paths that lead outside, the list has a missing file within the resources and a
    // relative path, which must fail in the same way.
    for (const QString &path : {secret, outsidePdf, resources->packageResources() + QStringLiteral("/key.pdf"), climbing,
                                closed.packageResources() + QStringLiteral("/closed.pdf"),
                                resources->packageResources() + QStringLiteral("/missing.pdf"), QStringLiteral("relative.pdf")}) {
        const QByteArray data = pdfArchiveWith([&](KeyedArchive &, ItemArchiveFormat::IdentityValues &identity) {
            // Only the path is replaced and all other entries stay valid, so the failure can be
            // put down to the file.
            identity.insert(QStringLiteral("pdfFilePath"), path);
        });
        // Counted after the archive is built, since building the first one adds a PDF object.
        const qsizetype before = count(*context, EntityName::pdfObject);
        Result<ParagraphItem *> read = readAs(ParagraphItemKind::pdfObject, document.get(), data);
        ASSERT_FALSE(read.ok()) << path.toStdString();
        // A refused path and a missing file share this code and message, so the answer does not
        // tell whether the file exists.
        EXPECT_EQ(read.error().code, 41);
        EXPECT_EQ(read.error().localizedDescription, QStringLiteral("The pdf file could not be copied.")) << path.toStdString();
        EXPECT_EQ(count(*context, EntityName::pdfObject), before) << "no file-less orphan stays behind";
    }
    // doc.pdf belongs to the object behind the archives, and key.pdf is the link made above. Any
    // further name would be a file copied by a refused read.
    EXPECT_EQ(resourceNames(), (QStringList{QStringLiteral("doc.pdf"), QStringLiteral("key.pdf")})) << "nothing copied";
}

TEST_F(ItemArchiveTest, archivedAttributesAreCheckedAgainstTheEntityBeforeAnythingIsMade)
{
    using Change = std::function<void(KeyedArchive &, ItemArchiveFormat::IdentityValues &)>;
    // Each case alters a single entry of a valid archive. Values must have the attribute's exact
    // type: 7 is no text, "7" is no number and 1 is no flag. A frame of the right type is still
    // refused when it is huge or has a negative width. The identifier, file name and relationship
    // are refused too, although a PDF object has them, because archived values may not set them.
    const struct
    {
        const char *name;
        Change change;
    } cases[] = {
        {"unknown attribute", [](KeyedArchive &values, auto &) { values.setValue(QStringLiteral("evil"), ArchiveValue(1)); }},
        {"identifier", [](KeyedArchive &values, auto &) { values.setValue(QStringLiteral("id"), ArchiveValue(QUuid::createUuid())); }},
        {"file name", [](KeyedArchive &values, auto &) { values.setValue(QStringLiteral("pdfFileName"), ArchiveValue("x.pdf")); }},
        {"relationship", [](KeyedArchive &values, auto &) { values.setValue(QStringLiteral("paragraph"), ArchiveValue("x")); }},
        {"text as number", [](KeyedArchive &values, auto &) { values.setValue(QStringLiteral("legend"), ArchiveValue(7)); }},
        {"number as text", [](KeyedArchive &values, auto &) { values.setValue(QStringLiteral("pdfPageIndex"), ArchiveValue("7")); }},
        {"flag as number", [](KeyedArchive &values, auto &) { values.setValue(QStringLiteral("pdfAutoscale"), ArchiveValue(1)); }},
        {"frame as bytes", [](KeyedArchive &values, auto &) { values.setValue(QStringLiteral("frameValue"), ArchiveValue(QByteArray("xx"))); }},
        {"huge frame", [](KeyedArchive &values, auto &) { values.setValue(QStringLiteral("frameValue"), ArchiveValue(QRectF(0, 0, 1e300, 10))); }},
        {"negative frame", [](KeyedArchive &values, auto &) { values.setValue(QStringLiteral("frameValue"), ArchiveValue(QRectF(0, 0, -5, 10))); }},
        {"extra identity", [](KeyedArchive &, ItemArchiveFormat::IdentityValues &identity) { identity.insert(QStringLiteral("imageFilePath"), QString()); }},
    };
    for (const auto &test : cases) {
        const QByteArray data = pdfArchiveWith(test.change);
        // Both the count and the file names are taken after building the archive, whose first use
        // adds an object and doc.pdf.
        const qsizetype before = count(*context, EntityName::pdfObject);
        const QStringList filesBefore = resourceNames();
        Result<ParagraphItem *> read = readAs(ParagraphItemKind::pdfObject, document.get(), data);
        ASSERT_FALSE(read.ok()) << test.name;
        // All of these share one code, so the case name is added to tell them apart when a check
        // fails.
        EXPECT_EQ(read.error().code, 39) << test.name;
        EXPECT_EQ(count(*context, EntityName::pdfObject), before) << test.name;
        // The archive still names a valid file, so unchanged resources show that the values are
        // checked before the file is copied.
        EXPECT_EQ(resourceNames(), filesBefore) << test.name;
    }
}

TEST_F(ItemArchiveTest, absentValuesStayAbsentInTheCopy)
{
    PDFObject *original = pdfWithFile();
    original->setLegend(QString());
    // Storing an invalid QVariant makes the legend absent, whatever the setter above leaves behind
    // for a null text.
    original->setValue(QStringLiteral("legend"), QVariant());
    original->setFrameValue(std::nullopt);
    Result<ParagraphItem *> pasted = paste(document.get(), *ItemPasteboard::mimeData(*original));
    ASSERT_TRUE(pasted.ok());
    // Tests validity instead of comparing texts, because an absent legend and an empty one would
    // both read as empty.
    EXPECT_FALSE((*pasted)->value(QStringLiteral("legend")).isValid());
    // A missing frame likewise comes back as missing, not as an empty rectangle.
    EXPECT_FALSE((*pasted)->frameValue());
}

TEST_F(ItemArchiveTest, dataWithoutAnyItemTypeIsNotRead)
{
    QMimeData data;
    data.setData(QStringLiteral("text/plain"), "hello");
    // canRead lets a caller ask beforehand; read on the same data must still fail properly when it
    // is called anyway.
    EXPECT_FALSE(ItemPasteboard::canRead(data));
    Result<ParagraphItem *> read = paste(document.get(), data);
    ASSERT_FALSE(read.ok());
    // The message names the format that was offered, as no item type was found to name.
    EXPECT_EQ(read.error().localizedDescription, QStringLiteral("The type \"text/plain\" of data can not be read."));
}
