#pragma once

#include <QImage>
#include <QString>

namespace qw {

// The four paper textures a page background can use, "paper1" to "paper4": tileable images made by
// the program itself (no image files ship with it), the same on every run.
class PaperTextures
{
public:
    static constexpr int tileSize = 128;

    // The tile of a texture; a null image for any other name.
    static QImage image(const QString &name);
};

} // namespace qw
