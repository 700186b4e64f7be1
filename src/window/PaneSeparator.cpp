/*
 * Turns the running translation a DividerStrip reports during a drag into single steps, and passes
 * its release on as the end of the drag.
 */
#include "window/PaneSeparator.h"

#include "window/SidePaneGeometry.h"

#include <QMouseEvent>

namespace qw {

PaneSeparator::PaneSeparator(ViewEnv env, QWidget *parent) : DividerStrip(std::move(env), 0, parent)
{
    setFixedWidth(int(sidepanegeometry::separatorWidth));
    setCursor(Qt::SplitHCursor);
    setToolTip(QStringLiteral("Drag to share the width between the side pane and the page"));
    connect(this, &DividerStrip::dragTranslated, this, [this](double translation) {
        // Translations of 3, 7 and 5 are reported as movements of 3, 4 and -2; a repeated 5
        // reports nothing.
        const double movement = translation - std::exchange(reportedTranslation_, translation);
        if (movement != 0)
            emit dragged(movement);
    });
    // A press and release without movement ends a drag too: the share settles within its bounds.
    connect(this, &DividerStrip::released, this, &PaneSeparator::dragEnded);
}

void PaneSeparator::mousePressEvent(QMouseEvent *event)
{
    // Otherwise the first movement of this drag would be measured against the last translation of
    // the previous one.
    reportedTranslation_ = 0;
    DividerStrip::mousePressEvent(event);
}

QColor PaneSeparator::dividerColor() const
{
    return palette().mid().color();
}

} // namespace qw

#include "moc_PaneSeparator.cpp"
