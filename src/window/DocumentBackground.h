#pragma once

#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <QString>

class QPainter;
class QRect;

namespace qw {

class ContentViewState;

// The page background of a document: its paper texture tiled at its natural size when the settings choose
// an image and name one, else the document's background colour, else (no document) the palette's base
// colour. Children of the window are transparent and the root paints this behind them; tiles start at the
// window's origin, so small elements painting it themselves line up with the paper around them.
class DocumentBackground
{
public:
    // The names the document settings use for the bundled textures.
    static QStringList textureNames();
    // A bundled texture's tile by its settings name; a null pixmap for any other name, so a document
    // cannot make the program read a file of its choosing.
    static QPixmap texture(const QString &name);

    static QBrush brush(const ContentViewState *state);
    // The colour the background shows as a whole: a texture's mean colour, else the colour itself.
    static QColor shownColor(const ContentViewState *state);
    // Fills `area` (in the coordinates of `painter`) with the background as the window shows it at
    // `windowOrigin` (the painted widget's position in its window).
    static void paint(QPainter &painter, const QRect &area, const ContentViewState *state, QPoint windowOrigin = {});
};

} // namespace qw
