#include "structure/ParagraphNoteSeparator.h"

#include "structure/ParagraphNoteRowLayout.h"
#include "window/DocumentBackground.h"

#include <QMouseEvent>
#include <QPainter>

namespace qw {

ParagraphNoteSeparator::ParagraphNoteSeparator(ViewEnv env, QWidget *parent) : QWidget(parent), env_(std::move(env))
{
    setCursor(Qt::SizeHorCursor);
    setFixedWidth(int(ParagraphNoteRowLayout::separatorWidth));
    setToolTip(tr("Drag to share the width between the text and the side note"));
}

void ParagraphNoteSeparator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DocumentBackground::paint(painter, rect(), env_.contentViewState, mapTo(window(), QPoint()));
    QColor divider = palette().color(QPalette::WindowText);
    divider.setAlphaF(0.25);
    painter.fillRect(QRect(width() / 2, 0, 1, height()), divider);
}

void ParagraphNoteSeparator::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressX_ = event->globalPosition().x();
    dragging_ = false;
    event->accept();
}

void ParagraphNoteSeparator::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressX_)
        return QWidget::mouseMoveEvent(event);
    const double translation = event->globalPosition().x() - *pressX_;
    if (!dragging_ && std::abs(translation) < minimumDragDistance)
        return;
    dragging_ = true;
    emit dragChanged(translation);
}

void ParagraphNoteSeparator::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasDragging = dragging_;
    pressX_.reset();
    dragging_ = false;
    if (wasDragging)
        emit dragEnded();
    event->accept();
}

} // namespace qw
