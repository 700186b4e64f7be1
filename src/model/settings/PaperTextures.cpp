#include "model/settings/PaperTextures.h"

#include <QColor>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace qw {

namespace {

struct PaperLook
{
    QColor base;
    int grain;        // strength of the pixel noise
    int fibres;       // strength of the long wavy fibres
    std::uint32_t seed;
};

const PaperLook &paperLookOf(int index)
{
    static const PaperLook looks[] = {
        {QColor(250, 246, 236), 6, 4, 0x51a3u},  // cream
        {QColor(241, 238, 230), 9, 7, 0x9e11u},  // recycled
        {QColor(236, 242, 246), 5, 3, 0x2c77u},  // cool blue-white
        {QColor(244, 236, 222), 12, 9, 0x7d05u}, // parchment
    };
    return looks[index];
}

// Noise that depends only on the position and the seed, so the tile is the same on every run.
int paperNoiseAt(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return int((h ^ (h >> 16)) & 0xffu) - 128;
}

QImage makePaperTexture(const PaperLook &look)
{
    const int size = PaperTextures::tileSize;
    QImage image(size, size, QImage::Format_RGB32);
    constexpr double period = 2 * std::numbers::pi / PaperTextures::tileSize;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Whole periods across the tile keep its edges seamless.
            const double fibre = std::sin(period * (3 * x + y) + std::sin(period * 2 * y) * 2)
                                 * std::sin(period * (x - 2 * y));
            const int shade = paperNoiseAt(x, y, look.seed) * look.grain / 128 + int(fibre * look.fibres);
            image.setPixel(x, y, qRgb(std::clamp(look.base.red() + shade, 0, 255), std::clamp(look.base.green() + shade, 0, 255),
                                      std::clamp(look.base.blue() + shade, 0, 255)));
        }
    }
    return image;
}

int paperTextureIndex(const QString &name)
{
    for (int index = 0; index < 4; ++index) {
        if (name == QStringLiteral("paper%1").arg(index + 1))
            return index;
    }
    return -1;
}

} // namespace

QImage PaperTextures::image(const QString &name)
{
    const int index = paperTextureIndex(name);
    if (index < 0)
        return {};
    static QHash<int, QImage> made;
    auto found = made.find(index);
    if (found == made.end())
        found = made.insert(index, makePaperTexture(paperLookOf(index)));
    return *found;
}

} // namespace qw
