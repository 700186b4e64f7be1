#include "toc/views/TOCOutlineLine.h"

namespace qw {

TOCOutlineLine::TOCOutlineLine(TOCLineEnv env, Binding<bool> open, QWidget *parent)
    : OutlineLine(env.outline, std::move(open), parent), env_(std::move(env))
{
    QWidget *titleRow = row()->headerWidget();
    titleRow->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(titleRow, &QWidget::customContextMenuRequested, this, [this, titleRow](const QPoint &position) {
        QMenu *menu = makeContextMenu(titleRow);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(titleRow->mapToGlobal(position));
    });
    if (env_.state)
        observe(env_.state.data(), &TOCViewState::objectDidChange);
}

} // namespace qw

#include "moc_TOCOutlineLine.cpp"
