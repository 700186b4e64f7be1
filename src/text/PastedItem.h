#pragma once

#include "model/ParagraphItem.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QMimeData;

namespace qw {

class OwningDocument;
class TextHolder;

// Items pasted or dropped into paragraph text: an item archive of our own five kinds (read first, in the
// order figure, movie, PDF, data table, file reference), else a picture that comes without text beside it
// (markup that only refers to the image counts as none; PastedPicture chooses among its types), which
// becomes a new figure, or a PDF object for a PDF document of several pages, as a dropped file does. The
// new item is attached to the text's holder at the insertion point; its placeholder and view follow on
// the text's next update pass. The clipboard is untrusted: archives go through the strict item readers
// (which copy only resource files of documents open in this process), and image data is refused by
// ImageFile's limits before it is decoded.
class PastedItem
{
public:
    // The item kind whose archive the data holds, first in paste order.
    static std::optional<ParagraphItemKind> archivedKind(const QMimeData &data);
    // Whether the data holds an archive or image data this reads.
    static bool canPaste(const QMimeData &data);

    // Nothing when the data holds neither an archive nor an image (the caller pastes its text), or when the
    // archive's data is empty and text is offered beside it. Otherwise the attached item, or the error to
    // show (the new item is deleted again when it cannot be attached; an archive offered without data and
    // nothing beside it could not be read).
    static std::optional<Result<ParagraphItem *>> paste(const QMimeData &data, OwningDocument *document,
                                                        const std::optional<TextHolder> &holder, qint64 index);

    // Whether the bytes are within the limits and an image or a PDF by their header; the reason they are
    // refused otherwise. Reads only the header to judge the pixel count.
    static Status checkImageData(const QByteArray &bytes);
    // The figure for dropped or pasted image data, stored under `baseName` (".png" or ".pdf" added).
    static Result<ParagraphItem *> pasteImage(const QByteArray &bytes, const TextHolder &holder, qint64 index,
                                              const QString &baseName);
    // A pasted PDF document, taken as the same file dropped is: a figure for one page, else a PDF object
    // ("pasted.pdf" in the resources).
    static Result<ParagraphItem *> pastePdf(const QByteArray &bytes, const TextHolder &holder, qint64 index);

    // The messages of the five kinds (reading failed; no holder to attach to).
    static Error readingError(ParagraphItemKind kind);
    static Error holderError(ParagraphItemKind kind);
};

} // namespace qw
