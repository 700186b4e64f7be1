#include "print/PrintedView.h"

#include <QLayout>

namespace qw {

int PrintedView::fitLayoutToWidth(int width)
{
    setFixedWidth(width);
    layout()->invalidate();
    layout()->activate();
    int needed = layout()->totalHeightForWidth(width);
    if (needed < 0)
        needed = layout()->totalSizeHint().height();
    const int height = std::max(1, needed);
    setFixedHeight(height);
    layout()->activate();
    layout()->setGeometry(rect());
    return height;
}

} // namespace qw
