#pragma once

#include <QPalette>

#include <optional>

namespace qw {

// The appearance a document window takes by the "colorScheme" preference: 1 light, 2 dark; anything else
// follows the desktop (the application's palette), so no palette of its own.
std::optional<QPalette> paletteForColorScheme(qint64 colorScheme);
// The light scheme's palette, which printed pages always take.
QPalette lightSchemePalette();

} // namespace qw
