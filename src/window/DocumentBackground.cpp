/*
 * Chooses the brush for a document's page in brush(), and derives both the painted background and
 * its single representative colour from that choice. Textures come from the program's resources
 * through the shared pixmap cache, while their mean colours stay in a table of their own for the
 * life of the process.
 */
#include "window/DocumentBackground.h"

#include "model/settings/DocumentDefaults.h"
#include "window/ContentViewState.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>

namespace qw {

QPixmap DocumentBackground::texture(const QString &name)
{
    if (!DocumentBackground::textureNames().contains(name))
        return {};
    QPixmap pixmap;
    const QString key = QStringLiteral("qw-paper-") + name;
    // The cache may drop a pixmap when it runs full; the tile is then simply loaded again.
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap.load(QStringLiteral(":/window/") + name + QStringLiteral(".png"));
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

QStringList DocumentBackground::textureNames()
{
    return {QStringLiteral("paper1"), QStringLiteral("paper2"), QStringLiteral("paper3"), QStringLiteral("paper4")};
}

QBrush DocumentBackground::brush(const ContentViewState *state)
{
    QuirewrightDocument *document = state ? state->document() : nullptr;
    DocumentDefaults *defaults = document ? document->documentDefaults() : nullptr;
    // Without a document or its defaults there is nothing to read settings from, and state may be
    // null here, so this return must come before state is used below.
    if (!defaults)
        return QApplication::palette().base();
    const std::optional<QString> imageName = state->backgroundImageName();
    if (imageName && defaults->usesBackgroundImage()) {
        // A name outside the bundled list, or an image that fails to load, gives a null pixmap and
        // falls through to the plain colour.
        if (QPixmap pixmap = texture(*imageName); !pixmap.isNull())
            return QBrush(pixmap);
    }
    return QBrush(defaults->backgroundColor().toQColor());
}

QColor DocumentBackground::shownColor(const ContentViewState *state)
{
    const QBrush background = brush(state);
    if (background.style() != Qt::TexturePattern)
        return background.color();
    // The bundled textures are few and small; each one's mean is taken once.
    static QHash<QString, QColor> means;
    const QString name = state->backgroundImageName().value_or(QString());
    const auto known = means.constFind(name);
    if (known != means.cend())
        return *known;
    // In this format each pixel is one 32-bit QRgb, which is what lets the loop read the scan
    // lines through that pointer type.
    const QImage image = background.texture().toImage().convertToFormat(QImage::Format_RGB32);
    double red = 0, green = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            red += qRed(line[x]);
            green += qGreen(line[x]);
            blue += qBlue(line[x]);
        }
    }
    // The floor of 1 avoids dividing by zero for an empty image, and the width becomes a double
    // first so that the product cannot overflow an int.
    const double count = std::max(1.0, double(image.width()) * image.height());
    const QColor mean(qRound(red / count), qRound(green / count), qRound(blue / count));
    means.insert(name, mean);
    return mean;
}

void DocumentBackground::paint(QPainter &painter, const QRect &area, const ContentViewState *state, QPoint windowOrigin)
{
    QBrush background = brush(state);
    // A brush starts its tiles at the painter's origin. For a widget at (30, 40) in the window the
    // shift is (-30, -40), so its corner shows the tile's point (30, 40), as the window does
    // there. A plain colour needs no shift.
    if (background.style() == Qt::TexturePattern)
        background.setTransform(QTransform::fromTranslate(-windowOrigin.x(), -windowOrigin.y()));
    painter.fillRect(area, background);
}

} // namespace qw
