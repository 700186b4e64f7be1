#include "structure/TitleDragSource.h"

#include <QApplication>
#include <QDrag>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace qw {

TitleDragSource::TitleDragSource(QWidget *field, MimeDataMaker mimeData)
    : QObject(field)
    , field_(field)
    , mimeData_(std::move(mimeData))
    , runDrag_([](QWidget *source, std::unique_ptr<QMimeData> data) {
        auto *drag = new QDrag(source);
        drag->setMimeData(data.release());
        drag->exec(Qt::MoveAction);
    })
{
    field->installEventFilter(this);
}

bool TitleDragSource::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != field_ || handingPressOver_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // The application gives a clicked field its focus before the field sees the press.
        focusCameWithPress_ = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
        break;
    case QEvent::FocusOut:
        focusCameWithPress_ = false;
        break;
    case QEvent::MouseButtonPress:
        return pressed(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return moved(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        released(static_cast<QMouseEvent *>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool TitleDragSource::pressed(QMouseEvent *press)
{
    // A field with an editor of its own is not edited when a press reaches it, though it may have the
    // focus (an outline title keeps it after Return).
    const bool editing = field_->hasFocus() && !focusCameWithPress_ && qobject_cast<QLineEdit *>(field_);
    const bool focusedByThisPress = focusCameWithPress_;
    focusCameWithPress_ = false;
    if (press->button() != Qt::LeftButton || editing)
        return false;
    pressedAt_ = press->position().toPoint();
    pressModifiers_ = press->modifiers();
    // A drag leaves the field as it found it: not being edited.
    leaveFocusAfterDrag_ = focusedByThisPress;
    return true;
}

bool TitleDragSource::moved(QMouseEvent *move)
{
    if (!pressedAt_)
        return false;
    if (!(move->buttons() & Qt::LeftButton)) {
        pressedAt_.reset();
        return false;
    }
    // Until the pointer has gone the drag distance the press may still be a click: the field, which has
    // not seen it, must not select text meanwhile.
    if ((move->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return true;
    pressedAt_.reset();
    if (leaveFocusAfterDrag_)
        field_->clearFocus();
    runDrag_(field_, mimeData_());
    return true;
}

void TitleDragSource::released(QMouseEvent *release)
{
    if (!pressedAt_ || release->button() != Qt::LeftButton)
        return;
    const QPoint at = *pressedAt_;
    pressedAt_.reset();
    // A click: the field gets the press it waited for, then the release itself.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(field_->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, pressModifiers_);
    handingPressOver_ = true;
    QCoreApplication::sendEvent(field_, &press);
    handingPressOver_ = false;
}

} // namespace qw

#include "moc_TitleDragSource.cpp"
