#pragma once

#include "model/TableCell.h"

#include <QFrame>

class QButtonGroup;

namespace qw {

// The small popup that chooses the horizontal alignment of table cells: "Text Alignment:" with the radio
// buttons "Center", "Leading" and "Trailing". A choice is reported at once (chosen); it applies nothing
// itself. Its size does not follow the window's scale.
class AlignmentPopover : public QFrame
{
    Q_OBJECT

public:
    static constexpr QSize fixedSize{239, 114};

    AlignmentPopover(TextAlignmentID current, QWidget *parent = nullptr);

    TextAlignmentID alignment() const { return current_; }
    // Chooses as a click on that button does.
    void choose(TextAlignmentID alignment);
    void popUpBelow(const QRect &globalAnchor);

signals:
    void chosen(TextAlignmentID alignment);

private:
    QButtonGroup *buttons_;
    TextAlignmentID current_;
};

} // namespace qw
