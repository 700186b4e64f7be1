#pragma once

#include "model/ParagraphItem.h"
#include "platform/Result.h"

#include <QList>
#include <QString>

#include <optional>

namespace qw {

class DataTable;
class Figure;
class FileReference;
class Movie;
class Note;
class ObjectContext;
class PDFObject;
class Paragraph;

// A paragraph or a note seen as the holder of paragraph items: the text whose characters the items
// stand at. It makes new items for the holder, gives existing ones to it at a character position and
// lists them. A light handle; the objects belong to their context.
//
// Attaching an item sets its one owner (the other owner relation is cleared) and its character index; the
// item announces itself in the document's feed when it joins its holder (see ParagraphItem).
class TextHolder
{
public:
    explicit TextHolder(Paragraph *paragraph);
    explicit TextHolder(Note *note);
    // A holder for a paragraph or note; nothing for any other object.
    static std::optional<TextHolder> of(ModelObject *object);

    ModelObject *object() const;
    Paragraph *paragraph() const { return paragraph_; }
    Note *note() const { return note_; }
    ObjectContext *context() const;

    // New items owned by the holder, with their defaults; null without a context. A new table has five
    // empty columns and five rows of five empty cells; a new file reference an empty legend and a 25 by 15
    // frame.
    Figure *createFigure() const;
    Movie *createMovie() const;
    PDFObject *createPDFObject() const;
    FileReference *createFileReference() const;
    DataTable *createDataTable() const;

    // Give the item (a new one when none is given) to the holder at `index`; null when no item could be made.
    Figure *attachFigure(Figure *figure, qint64 index) const;
    DataTable *attachTable(DataTable *table, qint64 index) const;
    FileReference *attachFileReference(FileReference *fileReference, qint64 index) const;
    void attachMovie(Movie *movie, qint64 index) const;
    void attachPDFObject(PDFObject *pdfObject, qint64 index) const;

    // Copy the file into the document's resources under a free name and give a new movie or PDF object
    // for it to the holder at `index`. The context is saved on the main queue afterwards (failures there
    // are ignored). Fails when the holder is in no open document with resources, the file name is not
    // usable, or the copy fails.
    Result<Movie *> addMovieFromFile(const QString &filePath, qint64 index) const;
    Result<PDFObject *> addPDFFromFile(const QString &filePath, qint64 index) const;

    // The holder's items of one kind, or of every kind (tables, figures, movies, PDF objects, file
    // references). In no particular order.
    QList<ParagraphItem *> items(ParagraphItemKind kind) const;
    QList<ParagraphItem *> paragraphItems() const;

    // Makes the holder the item's one owner.
    void setOwner(ParagraphItem *item) const;

private:
    template<typename T>
    T *insertItem(const QString &entityName) const;
    void attach(ParagraphItem *item, qint64 index) const;
    Result<QString> copyIntoResources(const QString &filePath, const QString &failureMessage) const;

    Paragraph *paragraph_ = nullptr;
    Note *note_ = nullptr;
};

} // namespace qw
