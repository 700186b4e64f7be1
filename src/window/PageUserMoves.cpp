#include "window/PageUserMoves.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace qw {

PageUserMoves::PageUserMoves(QWidget *page) : QObject(page), page_(page)
{
    // A key or a click goes to the widget that takes it, deep in the page, which may not pass it on: the
    // application shows every event first.
    QCoreApplication::instance()->installEventFilter(this);
}

bool PageUserMoves::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && (widget == page_ || page_->isAncestorOf(widget)))
            ++count_;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qw

#include "moc_PageUserMoves.cpp"
