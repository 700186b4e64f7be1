/*
 * Makes, attaches, lists and imports the items that stand in a paragraph's or note's text. New
 * items come from insertItem, which puts them into the holder's context and sets their owner;
 * attaching sets the owner and then the character index. An import checks the source file, copies
 * it into the resources, makes the item, stores the copy's name and index, and posts a save to the
 * main queue. A failed check or copy therefore leaves no new item behind.
 */
#include "items/TextHolder.h"

#include "items/DataTableContent.h"
#include "items/MovieFile.h"
#include "items/PdfFile.h"
#include "model/DataTable.h"
#include "model/DocumentResources.h"
#include "model/Figure.h"
#include "model/FileReference.h"
#include "model/ItemResourceFile.h"
#include "model/Movie.h"
#include "model/Note.h"
#include "model/PDFObject.h"
#include "model/Paragraph.h"
#include "platform/MainQueue.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>

namespace qw {

namespace {

Error addFileError(const QString &message, const QString &reason)
{
    return customErrorWithDomain(quirewrightErrorDomain, 0, message + QStringLiteral(" ") + reason);
}

} // namespace

TextHolder::TextHolder(Paragraph *paragraph) : paragraph_(paragraph) {}

TextHolder::TextHolder(Note *note) : note_(note) {}

// A null object also gives nothing, since dynamic_cast turns null into null.
std::optional<TextHolder> TextHolder::of(ModelObject *object)
{
    if (auto *paragraph = dynamic_cast<Paragraph *>(object))
        return TextHolder(paragraph);
    if (auto *note = dynamic_cast<Note *>(object))
        return TextHolder(note);
    return std::nullopt;
}

ModelObject *TextHolder::object() const
{
    // The constructors set at most one of the two pointers, so without a paragraph the answer is
    // the note, which may be null as well. The cast gives both branches a common type.
    return paragraph_ ? static_cast<ModelObject *>(paragraph_) : note_;
}

ObjectContext *TextHolder::context() const
{
    ModelObject *holder = object();
    return holder ? holder->context() : nullptr;
}

// The item must not be null, as it is used without a test.
void TextHolder::setOwner(ParagraphItem *item) const
{
    if (paragraph_)
        item->setParagraph(paragraph_);
    else
        item->setNote(note_);
}

// Sets the owner at once, so the item already belongs to the holder when the create functions fill
// in its defaults. Null when the holder has no context or nothing was inserted.
template<typename T>
T *TextHolder::insertItem(const QString &entityName) const
{
    ObjectContext *holderContext = context();
    T *item = holderContext ? holderContext->insert<T>(entityName) : nullptr;
    if (item)
        setOwner(item);
    return item;
}

Figure *TextHolder::createFigure() const
{
    return insertItem<Figure>(EntityName::figure);
}

Movie *TextHolder::createMovie() const
{
    return insertItem<Movie>(EntityName::movie);
}

PDFObject *TextHolder::createPDFObject() const
{
    return insertItem<PDFObject>(EntityName::pdfObject);
}

FileReference *TextHolder::createFileReference() const
{
    auto *fileReference = insertItem<FileReference>(EntityName::fileReference);
    if (fileReference) {
        fileReference->setLegend(QString());
        // Keeps the origin the new item came with and changes only the size.
        fileReference->setFrameValue(QRectF(fileReference->origin(), QSizeF(25.0, 15.0)));
    }
    return fileReference;
}

DataTable *TextHolder::createDataTable() const
{
    auto *table = insertItem<DataTable>(EntityName::dataTable);
    if (table)
        DataTableContent::fillWithDefaultContent(table);
    return table;
}

// An item taken over from another holder gets its new owner first and then the index, which counts
// in the new holder's text. For an item just created, the owner is simply set again to the same
// holder.
void TextHolder::attach(ParagraphItem *item, qint64 index) const
{
    setOwner(item);
    item->setCharacterIndex(index);
}

Figure *TextHolder::attachFigure(Figure *figure, qint64 index) const
{
    if (!figure)
        figure = createFigure();
    if (figure)
        attach(figure, index);
    return figure;
}

DataTable *TextHolder::attachTable(DataTable *table, qint64 index) const
{
    if (!table)
        table = createDataTable();
    if (table)
        attach(table, index);
    return table;
}

FileReference *TextHolder::attachFileReference(FileReference *fileReference, qint64 index) const
{
    if (!fileReference)
        fileReference = createFileReference();
    if (fileReference)
        attach(fileReference, index);
    return fileReference;
}

// A null movie makes this do nothing, where attachFigure, attachTable and attachFileReference
// would create an item. The same goes for PDF objects below.
void TextHolder::attachMovie(Movie *movie, qint64 index) const
{
    if (movie)
        attach(movie, index);
}

void TextHolder::attachPDFObject(PDFObject *pdfObject, qint64 index) const
{
    if (pdfObject)
        attach(pdfObject, index);
}

Result<QString> TextHolder::copyIntoResources(const QString &filePath, const QString &failureMessage) const
{
    const QString name = QFileInfo(filePath).fileName();
    if (!ItemResourceFile::isUsableFileName(name))
        return addFileError(failureMessage, QStringLiteral("The file has no usable name."));
    DocumentResources *resources = ItemResourceFile::resources(object());
    // Tested before the copy, so that no file is put into the resources for a holder that has no
    // context to make an item in.
    if (!resources || !context())
        return addFileError(failureMessage, QStringLiteral("The text belongs to no open document."));
    Result<DocumentResources::FilePair> pair = resources->newResourceURLs(name);
    if (!pair)
        return addFileError(failureMessage, pair.error().localizedDescription);
    if (Status copied = resources->copyFileIntoResources(filePath, *pair); !copied) {
        qInfo().noquote() << failureMessage;
        return addFileError(failureMessage, copied.error().localizedDescription);
    }
    // The copy may have been given another name than the source to avoid a clash, so the name is
    // taken from the package path and not from `name`.
    return QFileInfo(pair->packagePath).fileName();
}

Result<Movie *> TextHolder::addMovieFromFile(const QString &filePath, qint64 index) const
{
    // Checked before anything is copied: a large file that is no movie would be copied for nothing.
    if (Status playable = MovieFile::checkPlayable(filePath); !playable)
        return playable.error();
    Result<QString> name = copyIntoResources(filePath, QStringLiteral("The movie file could not be copied."));
    if (!name)
        return name.error();
    Movie *movie = createMovie();
    MovieFile::storeMovieFileName(movie, *name);
    movie->setCharacterIndex(index);
    QPointer<ObjectContext> holderContext = context();
    // The result of the save is dropped, so a failed save does not reach the caller, who already
    // has the movie.
    postToMain(holderContext, [holderContext] { (void)holderContext->save(); });
    return movie;
}

Result<PDFObject *> TextHolder::addPDFFromFile(const QString &filePath, qint64 index) const
{
    if (Status readable = PdfFile::checkReadable(filePath); !readable)
        return readable.error();
    Result<QString> name = copyIntoResources(filePath, QStringLiteral("The PDF document file could not be copied."));
    if (!name)
        return name.error();
    PDFObject *pdfObject = createPDFObject();
    // The name must be that of a file already in the resources, because storing it also opens the
    // document; the copy therefore has to come first.
    PdfFile::storePDFFileName(pdfObject, *name);
    pdfObject->setCharacterIndex(index);
    QPointer<ObjectContext> holderContext = context();
    postToMain(holderContext, [holderContext] { (void)holderContext->save(); });
    return pdfObject;
}

QList<ParagraphItem *> TextHolder::items(ParagraphItemKind kind) const
{
    ModelObject *holder = object();
    return holder ? holder->relatedObjects<ParagraphItem>(ParagraphItem::itemSetName(kind)) : QList<ParagraphItem *>{};
}

// The items come grouped by kind, not by character index, so a caller that needs them in text
// order has to sort them.
QList<ParagraphItem *> TextHolder::paragraphItems() const
{
    QList<ParagraphItem *> all;
    for (ParagraphItemKind kind : ParagraphItem::allKinds())
        all.append(items(kind));
    return all;
}

} // namespace qw
