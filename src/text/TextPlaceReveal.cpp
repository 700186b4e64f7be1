#include "text/TextPlaceReveal.h"

#include "text/ParagraphTextEdit.h"

#include <QEvent>
#include <QScrollArea>

namespace qw {

TextPlaceReveal::TextPlaceReveal(QScrollArea *area) : QObject(area), area_(area), attempt_(this, [this] { attempt(); }) {}

void TextPlaceReveal::reveal(ParagraphTextEdit *editor, int position)
{
    stopWaiting();
    asked_ = true;
    editor_ = editor;
    position_ = position;
    // After the current update, when the text has its place in the page.
    attempt_.schedule();
}

bool TextPlaceReveal::eventFilter(QObject *watched, QEvent *event)
{
    // The area sets its scroll range after it resized its content: the next try comes after the event.
    if (event->type() == QEvent::Resize && (watched == editor_ || watched == content_))
        attempt_.schedule();
    return QObject::eventFilter(watched, event);
}

void TextPlaceReveal::attempt()
{
    if (!editor_)
        return;
    QWidget *content = area_->widget();
    if (!content || !content->isAncestorOf(editor_) || scrollToPlace()) {
        stopWaiting();
        return;
    }
    if (content_ != content) {
        if (content_)
            content_->removeEventFilter(this);
        content_ = content;
        content_->installEventFilter(this);
    }
    editor_->installEventFilter(this);
}

void TextPlaceReveal::stopWaiting()
{
    if (editor_)
        editor_->removeEventFilter(this);
    if (content_)
        content_->removeEventFilter(this);
    editor_.clear();
    content_.clear();
}

bool TextPlaceReveal::scrollToPlace()
{
    QWidget *shown = editor_->viewport();
    // Laid out through the place, which may lie far below what was shown so far.
    QRectF place = editor_->characterRect(position_);
    if (place.isNull())
        place = QRectF(0, 0, 1, 1);
    // The editor is not yet as tall as the text down to the place.
    if (place.bottom() > shown->height())
        return false;
    const QPoint centre = shown->mapTo(area_->widget(), place.center().toPoint());
    // A third of the visible height above and below the place: its lines around it stay readable.
    area_->ensureVisible(0, centre.y(), 0, area_->viewport()->height() / 3);
    return area_->viewport()->rect().contains(shown->mapTo(area_->viewport(), place.center().toPoint()));
}

} // namespace qw

#include "moc_TextPlaceReveal.cpp"
