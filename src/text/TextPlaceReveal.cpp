#include "text/TextPlaceReveal.h"

#include "text/ParagraphTextEdit.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace qw {

TextPlaceReveal::TextPlaceReveal(QScrollArea *area)
    : QObject(area), area_(area), attempt_(this, [this] { scrollToPlace(); })
{
}

void TextPlaceReveal::reveal(ParagraphTextEdit *editor, int position)
{
    stop();
    asked_ = true;
    editor_ = editor;
    position_ = position;
    watch(editor);
    watch(editor->viewport());
    // Scrolling by hand (the wheel, the scroll bar, the page keys) takes over; scrolling from code does not.
    userScrolls_ = connect(area_->verticalScrollBar(), &QScrollBar::actionTriggered, this, &TextPlaceReveal::stop);
    // After the current update, when the text has its place in the page.
    attempt_.schedule();
}

bool TextPlaceReveal::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // The area sets its scroll range after it resized its content: the next try comes after the event.
        if (watched == editor_ || watched == area_->widget())
            attempt_.schedule();
        break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        stop();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TextPlaceReveal::scrollToPlace()
{
    QWidget *content = area_->widget();
    if (!editor_ || !content || !content->isAncestorOf(editor_)) {
        stop();
        return;
    }
    watch(content);
    QWidget *shown = editor_->viewport();
    // Laid out through the place, which may lie far below what was shown so far.
    QRectF place = editor_->characterRect(position_);
    if (place.isNull())
        place = QRectF(0, 0, 1, 1);
    // Until the editor is as tall as the text down to the place, the page does not reach it. The middle of the
    // place is what is scrolled to: the editor ends with its last line, whose rectangle may reach a fraction
    // of a point below it.
    if (place.center().y() > shown->height())
        return;
    const QPoint centre = shown->mapTo(content, place.center().toPoint());
    // A third of the visible height above and below the place: the lines around it stay readable.
    area_->ensureVisible(0, centre.y(), 0, area_->viewport()->height() / 3);
}

void TextPlaceReveal::watch(QObject *object)
{
    if (watched_.contains(object))
        return;
    object->installEventFilter(this);
    watched_.append(object);
}

void TextPlaceReveal::stop()
{
    for (const QPointer<QObject> &object : std::as_const(watched_)) {
        if (object)
            object->removeEventFilter(this);
    }
    watched_.clear();
    disconnect(userScrolls_);
    editor_.clear();
}

} // namespace qw

#include "moc_TextPlaceReveal.cpp"
