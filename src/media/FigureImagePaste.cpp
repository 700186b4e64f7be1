/*
 * Brings image bytes from the clipboard or a dropped file into a figure through one shared path.
 * paste() and drop() only obtain the bytes; store() then checks that the figure is editable,
 * normalises the data, has it written and refits the frame when the figure's file name has
 * changed. An Outcome with neither an alert nor the stored flag means that nothing was done and
 * nothing needs saying.
 */
#include "media/FigureImagePaste.h"

#include "items/FigureImage.h"
#include "items/ImageFile.h"
#include "items/PastedPicture.h"
#include "items/PictureReader.h"
#include "media/ItemDrag.h"
#include "model/DocumentResources.h"
#include "model/Figure.h"
#include "model/OwningDocument.h"
#include "model/ItemResourceFile.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
#include "window/ParagraphItemViewState.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace qw {

std::optional<QString> FigureImagePaste::droppedFile(const QMimeData &data)
{
    // URLs that are not local, such as web links, are passed over rather than ending the search;
    // local files after the first are ignored.
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return std::nullopt;
}

FigureImagePaste::Outcome FigureImagePaste::paste(Figure *figure, ParagraphItemViewState *state, const QMimeData &data)
{
    const std::optional<QByteArray> bytes = PastedPicture::bytes(data);
    if (!bytes)
        return {};
    return store(figure, state, *bytes, QString(), true);
}

FigureImagePaste::Outcome FigureImagePaste::drop(Figure *figure, ParagraphItemViewState *state, const QMimeData &data)
{
    const std::optional<QString> path = droppedFile(data);
    if (!path)
        return {};
    // The size comes from the file's metadata, before readAll() would bring all of it into memory.
    const QFileInfo info(*path);
    // Regular files only: a device or pipe would block the program.
    if (!info.isFile() || info.size() > ImageFile::maximumDataBytes)
        return {};
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The bytes go to store() either way; this flag only settles whether data that cannot be
    // normalised is refused with an alert or in silence.
    const bool picture = ImageFile::isPdfData(bytes) || PictureReader(bytes).isPicture();
    return store(figure, state, bytes, info.completeBaseName(), picture);
}

FigureImagePaste::Outcome FigureImagePaste::store(Figure *figure, ParagraphItemViewState *state, const QByteArray &data,
                                                  const QString &baseName, bool alertWhenRefused)
{
    Outcome outcome;
    // Asked first, so a read-only document costs no normalising and opens no undo step.
    if (!figure->isEditable()) {
        outcome.alert = Alert{Alert::Style::Critical, QStringLiteral("The image could not be pasted."),
                              OwningDocument::readOnlyReason()};
        return outcome;
    }
    const auto normalized = ImageFile::normalizedImageData(data);
    if (!normalized) {
        if (alertWhenRefused)
            outcome.alert = Alert{Alert::Style::Critical, QStringLiteral("The image could not be pasted."),
                                  normalized.error().localizedDescription};
        return outcome;
    }
    // storeImageData() also reports success when it found no resources or got no file pair, so
    // only a changed file name proves that the figure took the image.
    const QString before = ItemResourceFile::fileName(figure);
    // The new file and the frame fitted to it are one step: Undo puts back the picture with its frame.
    const NamedUndoStep step(figure->context() ? figure->context()->undoManager() : nullptr,
                             FigureImage::newImageActionName());
    if (Status stored = storeImageData(figure, normalized->first, normalized->second, baseName); !stored) {
        outcome.alert = alertPresentingError(stored.error(), stored.error().localizedDescription);
        outcome.alert->informativeText.clear();
        return outcome;
    }
    outcome.stored = ItemResourceFile::fileName(figure) != before;
    if (outcome.stored)
        ItemDrag::changePlacement(figure, [&] { fitFrameToImage(figure, state); });
    return outcome;
}

Status FigureImagePaste::storeImageData(Figure *figure, const QByteArray &data, const QString &extension, const QString &baseName)
{
    if (data.isEmpty())
        return customErrorWithDomain(quirewrightErrorDomain, storeErrorCode,
                                     QStringLiteral("The image could not be saved. No data content provided."));
    // Having nowhere to store the file is no error here: the figure stays as it is and an empty
    // status, meaning success, goes back.
    DocumentResources *resources = ItemResourceFile::resources(figure);
    if (!resources)
        return {};
    const QString base = ItemResourceFile::isUsableFileName(baseName) ? baseName : QStringLiteral("pastedImage");
    Result<DocumentResources::FilePair> pair = resources->newResourceURLs(base + QLatin1Char('.') + extension);
    if (!pair)
        return {};
    // The figure gets its new name only after the write has succeeded, so a failed write leaves it
    // with its former file.
    if (Status written = resources->writeDataIntoResources(data, *pair); !written)
        return customErrorWithDomain(quirewrightErrorDomain, storeErrorCode,
                                     QStringLiteral("The image could not be saved. The file could not be written."));
    FigureImage::storeImageFileName(figure, QFileInfo(pair->packagePath).fileName());
    return {};
}

void FigureImagePaste::fitFrameToImage(Figure *figure, ParagraphItemViewState *state)
{
    // Without a view state the image is still stored; only the fitting is left out.
    if (!state)
        return;
    const double width = state->objectSize().width();
    // aspectRatio() is height over width: a frame 300 wide with a ratio of 0.5 becomes 300 x 150,
    // whatever its height was.
    state->setObjectSize(QSizeF(width, width * figure->aspectRatio()));
    state->requestExclusionPathUpdate();
}

} // namespace qw
