#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace qw {

class Figure;
class ObjectContext;

// The image file of a figure: reading it, measuring it, and replacing or removing it with undo.
class FigureImage
{
public:
    // The file in the working copy's resources; empty without a usable name or an open document.
    static QString imageFilePath(const Figure *figure);
    // The image read from the file; null when there is none or it cannot be read.
    static QImage image(const Figure *figure);

    // Stores the pixel size of the figure's image file (its widest image), or of the placeholder when the
    // file is missing or unreadable.
    static void storePixelSize(Figure *figure);
    // Measures the figures that were stored without a pixel size (width 0) but name an image file, as
    // storePixelSize does; a figure without a file name keeps 0. The sizes complete the document as loaded:
    // they neither mark it edited nor make an undo step, and go into the file with its next save. Run once
    // a document is open and registered, when the files of its figures can be found.
    static void measureUnmeasuredFigures(ObjectContext &context);

    // Gives the figure another image file, one already in "Resources" (none removes the image). The former
    // file is put aside into "DeletedResources"; undo brings it back and puts the new one aside, redo swaps
    // them again. Replacing an image names the step "New Figure Image". The pixel size follows the file.
    // Storing the name the figure already has changes nothing but still announces a change.
    static void storeImageFileName(Figure *figure, const std::optional<QString> &name);
    // The name of the step that gives a figure a new image: "New Figure Image".
    static QString newImageActionName();
    // Removes the image and keeps the figure, as the undo step "Delete Image"; does nothing without an image
    // and in a read-only document.
    static void deleteImage(Figure *figure);

    // For pasted or dropped image data: keeps a one-page PDF, turns other images into PNG, writes the result
    // into the document's resources under a free name made from `baseName` and stores it in the figure.
    // Refused data fails with the reason ImageFile::normalizedImageData gives.
    static Status storeImageData(Figure *figure, const QByteArray &data, const QString &baseName = QStringLiteral("image"));

    // The error of image data that does not become a figure's image, for the given reason (a full sentence).
    static Error imageNotAddedError(const QString &reason);
};

} // namespace qw
