#pragma once

#include <QString>

class QFontMetricsF;

namespace qw {

// An anchor's excerpt as a line of `width` points can show it: whole when it fits, else cut after the
// last whole word that fits with "..." after it (a first word too long for the line is cut inside).
QString fittedExcerpt(const QString &excerpt, const QFontMetricsF &metrics, double width);

} // namespace qw
