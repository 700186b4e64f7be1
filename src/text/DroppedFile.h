#pragma once

#include "platform/Result.h"

#include <QString>

#include <optional>

class QMimeData;

namespace qw {

class OwningDocument;
class ParagraphItem;
class TextHolder;

// A file dropped on paragraph text, and what can become of it: a figure (an image, or a PDF of one page),
// a PDF object, a movie, or a file reference linking to the file where it lies or to a copy inside the
// document. Only local regular files are taken. The kind is judged from the file's header (never by
// reading the whole file); an image is read whole only when it is put in, within ImageFile's limits (a
// picture too large to take is still an image, and inserting it is refused with that reason).
class DroppedFile
{
public:
    enum class Kind { image, pdf, movie, other };

    // The longest resource name a dropped file gets (its base name is shortened to fit).
    static constexpr int maximumResourceNameLength = 120;

    // The first URL of the data when it names a local file that exists; nothing otherwise.
    static std::optional<QString> localFilePath(const QMimeData &data);
    static Kind classify(const QString &path);

    // The file's name as a single path component fit for the resources: its last component, shortened to
    // maximumResourceNameLength (keeping the extension), "file" when nothing usable is left.
    static QString resourceName(const QString &path);

    // The answers. Each attaches its new item to the holder at `index`.
    static ParagraphItem *linkExternalFile(const TextHolder &holder, const QString &path, qint64 index);
    // Links to a copy in the document's resources; links to the file where it lies when no copy can be
    // made. Saves the document's store later when a copy was made.
    static ParagraphItem *copyFileIntoDocument(const TextHolder &holder, OwningDocument &document,
                                               const QString &path, qint64 index);
    // The error says why: the file cannot be read as its kind, or cannot be copied into the document.
    static Result<ParagraphItem *> insertImage(const TextHolder &holder, const QString &path, qint64 index);
    static Result<ParagraphItem *> insertPDF(const TextHolder &holder, const QString &path, qint64 index);
    static Result<ParagraphItem *> insertMovie(const TextHolder &holder, const QString &path, qint64 index);
};

} // namespace qw
