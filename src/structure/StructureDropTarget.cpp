/*
 * Connects title-line widgets to dragging through two event filters. StructureDropTarget turns the
 * drag events of a line into calls to its handlers and consumes them, while StructureDragSource
 * follows the left button on a handle and starts a move drag once the pointer has gone far enough.
 * Both are children of the widget they watch and are deleted with it.
 */
#include "structure/StructureDropTarget.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>

namespace qw {

StructureDropTarget::StructureDropTarget(QWidget *line, Handlers handlers) : QObject(line), handlers_(std::move(handlers))
{
    line->setAcceptDrops(true);
    line->installEventFilter(this);
}

bool StructureDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    return handleDragEvent(event) || QObject::eventFilter(watched, event);
}

bool StructureDropTarget::handleDragEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!drag->mimeData() || !handlers_.validateDrop(*drag->mimeData())) {
            drag->ignore();
            // Returning true for a refused drag as well keeps the widget's own drag handling from
            // seeing it.
            return true;
        }
        handlers_.dropUpdated(drag->position().y());
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave:
        handlers_.dropExited();
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData() && handlers_.performDrop(*drop->mimeData())) {
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}

StructureDragSource::StructureDragSource(QWidget *handle, MimeDataMaker mimeData) : QObject(handle), mimeData_(std::move(mimeData))
{
    handle->installEventFilter(this);
}

bool StructureDragSource::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton)
            pressedAt_ = press->position().toPoint();
        // Not consumed, so the handle still receives its clicks.
        break;
    }
    case QEvent::MouseButtonRelease:
        pressedAt_.reset();
        break;
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        if (!pressedAt_ || !(move->buttons() & Qt::LeftButton))
            break;
        // Horizontal and vertical distance are added: with a drag distance of 10, a move by (6, 4)
        // starts a drag and one by (6, 3) does not.
        if ((move->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
            break;
        // Cleared before exec, which runs an event loop of its own, so that one press starts at
        // most one drag.
        pressedAt_.reset();
        auto *drag = new QDrag(watched);
        // QDrag takes ownership of the data, hence the release.
        drag->setMimeData(mimeData_().release());
        drag->exec(Qt::MoveAction);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qw

#include "moc_StructureDropTarget.cpp"
