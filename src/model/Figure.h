#pragma once

#include "model/DocumentModel.h"
#include "model/ParagraphItem.h"

namespace qw {

// A picture embedded in a paragraph's or note's text. The image is a file in the document's resources
// named by imageFileName; its pixel size is kept so the figure can size itself without reading the file.
// Image files, numbering and export come with the items library (FigureImage, FigureExport).
class Figure : public ParagraphItem
{
public:
    // Height to width of a figure without a measured image.
    static constexpr double defaultAspectRatio = 0.5861;

    static QString entityName() { return EntityName::figure; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }

    ParagraphItemKind kind() const override { return ParagraphItemKind::figure; }
    QString resourceFileKey() const override { return QStringLiteral("imageFileName"); }

    // The stored name, empty when absent.
    QString imageFileName() const { return value(QStringLiteral("imageFileName")).toString(); }
    qint64 pixelWidth() const { return value(QStringLiteral("pixelWidth")).toLongLong(); }
    qint64 pixelHeight() const { return value(QStringLiteral("pixelHeight")).toLongLong(); }
    void setPixelSize(qint64 width, qint64 height)
    {
        setValue(QStringLiteral("pixelHeight"), height);
        setValue(QStringLiteral("pixelWidth"), width);
    }

    // Height to width of the image, or the default while no image was measured.
    double aspectRatio() const
    {
        const qint64 width = pixelWidth();
        return width > 0 ? double(pixelHeight()) / double(width) : defaultAspectRatio;
    }
    // The frame height that keeps the image's proportions at the frame's width.
    double fittingHeight() const { return aspectRatio() * frameWidth(); }
};

} // namespace qw
