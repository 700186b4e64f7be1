#pragma once

namespace qw {

// Whether the desktop draws light or dark; colours that have a light and a dark variant choose by it.
enum class Appearance { light, dark };

// The application's current appearance, judged by the lightness of its palette's window colour (the
// style hints' colour scheme is newer than the Qt this builds on). Light without a running application.
Appearance currentAppearance();

} // namespace qw
