#pragma once

#include <QRect>
#include <Qt>

#include <optional>

class QFont;
class QPainter;
class QString;

namespace qw {

// A one-line text field (QLineEdit) painted for print: where the field places its line of text and how it
// shows a text wider than itself. The printed paragraph and page titles paint through these, so on paper
// they look exactly as the window's title fields do.

// The line of text in a field whose room for text is `contents`: as high as `shown` in `font` (at least one
// line of the font), centred in the room's height, 2 points in from either side.
QRect printedFieldLineRect(const QRect &contents, const QFont &font, const QString &shown);

// Paints `text` in `line` as the field shows it after taking the text: laid out on one line in the
// direction of the text (a text that begins in a right-to-left script reads from the right end, aligned
// to it) and, when it does not fit, moved so that the insertion point at its end stays in sight. The pen
// is the painter's. With a `room`, the text is clipped to it where its glyphs would reach outside it;
// without, the clip is the painter's.
void paintPrintedFieldText(QPainter &painter, const QRect &line, const QString &text, const QFont &font,
                           const std::optional<QRect> &room = std::nullopt);

} // namespace qw
