#pragma once

#include "model/ParagraphItem.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QMimeData;

namespace qw {

// What an archive writer hands its consumer, as the platform's completion handlers take it: the data
// (absent when nothing could be written) and an error (absent on success). Data and error may come
// together: the consumer then gets what could be written.
struct ArchiveWriting
{
    std::optional<QByteArray> data;
    std::optional<Error> error;
};

// Paragraph items on the clipboard and in drag and drop: each kind travels as an item archive
// (ItemArchiveFormat) under a MIME type of its own, and reading one makes a new item in the document of
// the current ItemProviderContext: a copy with a fresh identity, its own copy of the resource file, and no
// owner yet (the paste or drop handler attaches it to a paragraph or note at a character index).
//
// Figures, movies and PDF objects name their file by path in "identityValues" ("imageFilePath",
// "movieFilePath", "pdfFilePath"); the clipboard data that this run writes an archive into keeps that file
// while it lives (ItemPasteboard, CopiedItemFiles), and the reader copies the file that the data it was
// offered in kept, else the file itself when it is a resource of a document open in this process
// (PastedResourceFile), then saves the receiving context on the main queue. File references travel
// with their recorded locations and icon and leave the referenced file where it is. Data tables are
// TableArchive's.
//
// Error codes (domain "Quirewright_Error"), in the order: attributes not archivable, archiving fails,
// no context, wrong type, no object context, unreadable data, no root dictionary, wrong shape, wrong
// entity, file not copied:
//   PDF object 32 33 34 35 36 37 38 39 40 41;  file reference 12 13 14 15 16 17 17 17 17 -;
//   figure 12 13 14 15 16 17 17 17 17 18;  movie 23 24 25 26 27 28 29 28 30 31;  table: see TableArchive.
// Any failure of a read leaves the receiving document without the new item.
class ItemArchive
{
public:
    // "application/x-quirewright-figure", "-movie", "-pdf-object", "-file-reference", "-data-table".
    static QString typeIdentifier(ParagraphItemKind kind);

    // The item's archive (a table's through TableArchive). Archives of our own values never fail to encode;
    // an attribute without an archived form gives the archive of an empty dictionary with the kind's
    // "Some attributes could not be encoded." error.
    static ArchiveWriting archive(const ParagraphItem &item);

    // A new item of the kind from archive data read under `typeIdentifier`, in the document of the current
    // ItemProviderContext. `offeredIn` is the clipboard or drag data the archive came in: a copy this run
    // made brings the file it kept; archive data alone brings none.
    static Result<ParagraphItem *> objectWithItemProviderData(ParagraphItemKind kind, const QByteArray &data,
                                                              const QString &typeIdentifier,
                                                              const QMimeData *offeredIn = nullptr);
};

} // namespace qw
