#include "window/DocumentBackground.h"

#include "model/settings/DocumentDefaults.h"
#include "window/ContentViewState.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>

namespace qw {

QPixmap DocumentBackground::texture(const QString &name)
{
    if (!DocumentBackground::textureNames().contains(name))
        return {};
    QPixmap pixmap;
    const QString key = QStringLiteral("qw-paper-") + name;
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
    if (!defaults)
        return QApplication::palette().base();
    const std::optional<QString> imageName = state->backgroundImageName();
    if (imageName && defaults->usesBackgroundImage()) {
        if (QPixmap pixmap = texture(*imageName); !pixmap.isNull())
            return QBrush(pixmap);
    }
    return QBrush(defaults->backgroundColor().toQColor());
}

void DocumentBackground::paint(QPainter &painter, const QRect &area, const ContentViewState *state, QPoint windowOrigin)
{
    QBrush background = brush(state);
    if (background.style() == Qt::TexturePattern)
        background.setTransform(QTransform::fromTranslate(-windowOrigin.x(), -windowOrigin.y()));
    painter.fillRect(area, background);
}

} // namespace qw
