#pragma once

#include "platform/Alert.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QMimeData;

namespace qw {

class Figure;
class ParagraphItemViewState;

// A new image for a figure from the clipboard or from a dropped file. The data is normalised first (a
// one-page PDF kept as it is, any other readable image turned as it is meant to be seen and into PNG,
// anything else refused), then written into the document's resources under a free name ("pastedImage.png",
// "pastedImage_1.png", ..., or the dropped file's name) and given to the figure. The figure keeps its shown
// width and takes the new image's proportions; the new file and the fitted frame are one undo step "New
// Figure Image", whose undo and redo show the picture and the frame together.
//
// Only local files are taken from a drop, and only regular files no larger than ImageFile::maximumDataBytes;
// image data is judged by ImageFile's limits before it is decoded, so a hostile file is refused, never
// trusted.
class FigureImagePaste
{
public:
    static constexpr int storeErrorCode = 11;

    // What a paste or drop came to: the alert to show, if any; `stored` when the figure has a new image.
    struct Outcome
    {
        bool stored = false;
        std::optional<Alert> alert;
    };

    // The first local file of a drop.
    static std::optional<QString> droppedFile(const QMimeData &data);

    // The picture PastedPicture finds in the data. Refused data, or a figure of a read-only document: the
    // alert "The image could not be pasted.", with the reason (also for a drop).
    static Outcome paste(Figure *figure, ParagraphItemViewState *state, const QMimeData &data);
    // A file that is no picture or PDF by its header, or that cannot be read, changes nothing and shows
    // nothing; a picture or PDF refused (too large, say) shows the alert with the reason.
    static Outcome drop(Figure *figure, ParagraphItemViewState *state, const QMimeData &data);

    // Writes normalised data under "<baseName>.<extension>" (baseName "pastedImage" when it is no plain
    // file name) and gives it to the figure. Nothing without an open document.
    static Status storeImageData(Figure *figure, const QByteArray &data, const QString &extension, const QString &baseName);
    // The shown width kept, the height from the image's proportions; asks for new exclusion paths.
    static void fitFrameToImage(Figure *figure, ParagraphItemViewState *state);

private:
    static Outcome store(Figure *figure, ParagraphItemViewState *state, const QByteArray &data,
                         const QString &baseName, bool alertWhenRefused);
};

} // namespace qw
