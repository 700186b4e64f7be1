#pragma once

class QColor;
class QPainter;

namespace qw {

// The dotted leader of the generated list lines, as a printed table of contents draws it: round dots of
// 1 point, 11 points apart, along `y` from `left` to `right`; nothing when there is no room.
void paintDottedLeader(QPainter &painter, double left, double right, double y, const QColor &color);

} // namespace qw
