#pragma once

#include "platform/text/Color.h"

namespace qw {

// Whether the desktop draws light or dark; colours that have a light and a dark variant choose by it.
enum class Appearance { light, dark };

// The application's current appearance, judged by the lightness of its palette's window colour (the
// style hints' colour scheme is newer than the Qt this builds on). Light without a running application.
Appearance currentAppearance();

// The colour behind text: white in the light appearance, the dark windows' base colour in the dark one,
// so that text in the appearance's own text colour stays readable on it.
Color textBackgroundColor(Appearance appearance);

} // namespace qw
