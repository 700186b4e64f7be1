#include "text/CaretScrollFollower.h"

#include <QEvent>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>

namespace qw {

namespace {

// The innermost scroll area whose content holds the widget.
QScrollArea *enclosingScrollArea(QWidget *widget)
{
    for (QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(ancestor);
        if (area && area->widget() && area->widget()->isAncestorOf(widget))
            return area;
    }
    return nullptr;
}

} // namespace

CaretScrollFollower::CaretScrollFollower(QTextEdit *editor) : QObject(editor), editor_(editor)
{
    connect(editor_, &QTextEdit::cursorPositionChanged, this, &CaretScrollFollower::followSoon);
    // A line added at the end makes the editor taller only after the caret moved.
    editor_->installEventFilter(this);
}

bool CaretScrollFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor_ && event->type() == QEvent::Resize)
        followSoon();
    return QObject::eventFilter(watched, event);
}

void CaretScrollFollower::followSoon()
{
    if (followPending_ || !editor_->hasFocus())
        return;
    followPending_ = true;
    QTimer::singleShot(0, this, [this] {
        followPending_ = false;
        bringCaretIntoView();
    });
}

void CaretScrollFollower::bringCaretIntoView()
{
    if (!editor_->hasFocus())
        return;
    QScrollArea *area = enclosingScrollArea(editor_);
    if (!area)
        return;
    const QRect caret = editor_->cursorRect();
    const QPoint centre = editor_->viewport()->mapTo(area->widget(), caret.center());
    // A line's height of room above and below the caret's middle: its whole line, with the ruled line under
    // it, stays readable.
    area->ensureVisible(centre.x(), centre.y(), 0, caret.height());
}

} // namespace qw

#include "moc_CaretScrollFollower.cpp"
