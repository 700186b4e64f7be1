/*
 * Accepts Return and Enter only after the base class has run, since its handling may ignore them.
 */
#include "media/LegendField.h"

#include <QKeyEvent>

namespace qw {

void LegendField::keyPressEvent(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}

} // namespace qw

#include "moc_LegendField.cpp"
