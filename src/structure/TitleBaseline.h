#pragma once

class QFont;
class QRectF;
class QWidget;

namespace qw {

// Where the baseline of one line of text falls when it is drawn vertically centred in `box` in `font`,
// as QPainter::drawText and QLabel centre it.
double centredTextBaseline(const QRectF &box, const QFont &font);

// The baseline of `title`'s text (one line, vertically centred in its contents rect in its own font, as an
// outline title or a QLabel draws it) in `other`'s coordinates: the dotted leader and the page number of a
// line sit on it.
double titleBaselineIn(const QWidget &other, const QWidget &title);

} // namespace qw
