#pragma once

#include "structure/OutlineLine.h"
#include "toc/views/TOCLineEnv.h"

#include <QMenu>

namespace qw {

// What the section, chapter and page lines of the table of contents share: their line environment, the
// title row's context menu (made when asked, so its items show the model as it is then) and a redraw
// whenever the page's view state announces a change. The lines paint their title rows until they are
// needed as widgets (see OutlineLine).
class TOCOutlineLine : public OutlineLine
{
    Q_OBJECT

public:
    virtual QMenu *makeContextMenu(QWidget *parent) = 0;

protected:
    TOCOutlineLine(TOCLineEnv env, Binding<bool> open, QWidget *parent);

    const TOCLineEnv &tocEnv() const { return env_; }
    // The menu of a painted title row; the row's widgets ask for theirs themselves.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void popUpContextMenu(QWidget *parent, const QPoint &globalPosition);

    TOCLineEnv env_;
};

} // namespace qw
