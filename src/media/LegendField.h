#pragma once

#include <QLineEdit>

namespace qw {

// The field in which an item's legend is edited, inside the text that holds the item. Return ends the
// editing there: a plain line edit passes the key on to its parents once it has handled it, and the
// holding text would take it as a line break of its own.
class LegendField : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace qw
