/*
 * Reads and measures a figure's image file, and replaces or removes it under undo. New image data
 * is normalized, written into the document's resources and then stored by name, on the same path
 * as a file that is already there. Measuring finds the file through the name the figure holds at
 * that moment, so it has to follow the change of name.
 */
#include "items/FigureImage.h"

#include "items/ImageFile.h"
#include "model/DocumentResources.h"
#include "model/Figure.h"
#include "model/ItemResourceFile.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"

#include <QFileInfo>

namespace qw {

namespace {

// Runs `change` as one undo step of the figure's context named `actionName` (a plain call without an undo
// manager).
template<typename Change>
void asUndoStep(Figure *figure, const QString &actionName, Change change)
{
    // The change and the action name both fall between the opening and the closing of the group,
    // so they make up one step. `change` has to return normally, as nothing else closes the group.
    UndoManager *undoManager = figure->context() ? figure->context()->undoManager() : nullptr;
    if (undoManager)
        undoManager->beginUndoGrouping();
    change();
    if (undoManager) {
        undoManager->setActionName(actionName);
        undoManager->endUndoGrouping();
    }
}

} // namespace

QString FigureImage::imageFilePath(const Figure *figure)
{
    return ItemResourceFile::filePath(figure);
}

QImage FigureImage::image(const Figure *figure)
{
    return ImageFile::read(imageFilePath(figure));
}

void FigureImage::storePixelSize(Figure *figure)
{
    const std::optional<QSize> measured = ImageFile::pixelSize(imageFilePath(figure));
    const QSize size = measured.value_or(ImageFile::placeholder().size());
    figure->setPixelSize(size.width(), size.height());
}

void FigureImage::measureUnmeasuredFigures(ObjectContext &context)
{
    // An absent width (a row written by hand, say) reads as 0 too.
    const auto withoutPixelSize = [](const ManagedObject &figure) {
        return figure.value(QStringLiteral("pixelWidth")).toLongLong() == 0;
    };
    const Result<QList<Figure *>> unmeasured = context.fetch<Figure>(Figure::fetchRequest().where(withoutPixelSize));
    if (!unmeasured)
        return;
    // Stays in force until the function returns, so it covers each size set in the loop.
    const ObjectContext::BaselineScope asLoaded(&context);
    for (Figure *figure : *unmeasured) {
        // Without this test a figure that names no file would be given the placeholder's size.
        if (!ItemResourceFile::fileName(figure).isEmpty())
            storePixelSize(figure);
    }
}

void FigureImage::storeImageFileName(Figure *figure, const std::optional<QString> &name)
{
    // A given name has to be usable; no name passes, because it asks for removal.
    if (!figure->context() || (name && !ItemResourceFile::isUsableFileName(*name)))
        return;
    const QString current = ItemResourceFile::fileName(figure);
    // No name counts as an empty one, so removing the image of a figure that has none ends in the
    // branch below.
    const QString wanted = name.value_or(QString());
    if (current == wanted) {
        figure->sendObjectDidChange();
        return;
    }
    // The file is swapped first, since storePixelSize measures whatever the figure names by then.
    // With no name left the size returns to 0 by 0, which is how an unmeasured figure is recorded.
    const auto replace = [&] {
        ItemResourceFile::replace(figure, name);
        if (ItemResourceFile::fileName(figure).isEmpty())
            figure->setPixelSize(0, 0);
        else
            storePixelSize(figure);
    };
    // A first image replaces nothing, so it gets no undo group or action name here.
    if (current.isEmpty())
        replace();
    else
        asUndoStep(figure, newImageActionName(), replace);
}

QString FigureImage::newImageActionName()
{
    return QStringLiteral("New Figure Image");
}

void FigureImage::deleteImage(Figure *figure)
{
    // Leaving early also keeps an empty "Delete Image" step out of the undo history.
    if (!figure->context() || !figure->isEditable() || ItemResourceFile::fileName(figure).isEmpty())
        return;
    asUndoStep(figure, QStringLiteral("Delete Image"), [&] { ItemResourceFile::replace(figure, std::nullopt); });
}

Error FigureImage::imageNotAddedError(const QString &reason)
{
    return customErrorWithDomain(quirewrightErrorDomain, 0, QStringLiteral("The image could not be added. ") + reason);
}

Status FigureImage::storeImageData(Figure *figure, const QByteArray &data, const QString &baseName)
{
    // The data is checked before anything is written, so refused data leaves neither a file nor a
    // change in the figure.
    const auto normalized = ImageFile::normalizedImageData(data);
    if (!normalized)
        return imageNotAddedError(normalized.error().localizedDescription);
    DocumentResources *resources = ItemResourceFile::resources(figure);
    if (!resources)
        return imageNotAddedError(QStringLiteral("The figure belongs to no open document."));
    // The suffix follows the normalized data, not the source: PNG data with an unusable base name
    // asks for "image.png".
    const QString name = (ItemResourceFile::isUsableFileName(baseName) ? baseName : QStringLiteral("image"))
                         + QLatin1Char('.') + normalized->second;
    Result<DocumentResources::FilePair> pair = resources->newResourceURLs(name);
    if (!pair)
        return imageNotAddedError(pair.error().localizedDescription);
    if (Status written = resources->writeDataIntoResources(normalized->first, *pair); !written)
        return imageNotAddedError(written.error().localizedDescription);
    // The name is taken from the path that was handed out, as it can differ from the one asked
    // for. The file is already written by now, which storing the name needs in order to measure
    // it.
    storeImageFileName(figure, QFileInfo(pair->packagePath).fileName());
    return {};
}

} // namespace qw
