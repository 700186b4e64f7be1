/*
 * Gives outline lines a context menu and a redraw on view state changes. A painted title row gets
 * its menu through the line's own event, a row made of widgets through its header widget; both end
 * in popUpContextMenu().
 */
#include "toc/views/TOCOutlineLine.h"

#include <QContextMenuEvent>

namespace qw {

// The base class is initialised before env_, so env.outline is read before env is moved from.
TOCOutlineLine::TOCOutlineLine(TOCLineEnv env, Binding<bool> open, QWidget *parent)
    : OutlineLine(env.outline, std::move(open), parent, Header::paintedUntilNeeded), env_(std::move(env))
{
    whenRowMade([this] {
        QWidget *titleRow = row()->headerWidget();
        titleRow->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(titleRow, &QWidget::customContextMenuRequested, this, [this, titleRow](const QPoint &position) {
            popUpContextMenu(titleRow, titleRow->mapToGlobal(position));
        });
    });
    if (env_.state)
        observe(env_.state.data(), &TOCViewState::objectDidChange);
}

void TOCOutlineLine::popUpContextMenu(QWidget *parent, const QPoint &globalPosition)
{
    QMenu *menu = makeContextMenu(parent);
    // popup() returns at once and no pointer to the menu is kept, so the menu deletes itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

void TOCOutlineLine::contextMenuEvent(QContextMenuEvent *event)
{
    if (!paintedHeaderRect().contains(event->pos())) {
        event->ignore();
        return;
    }
    popUpContextMenu(this, event->globalPos());
}

} // namespace qw

#include "moc_TOCOutlineLine.cpp"
