#pragma once

#include "app/WindowGeometry.h"

#include <QByteArray>
#include <QHash>
#include <QUuid>

namespace qw {

// The content view state of a printed object: the page width, the scale factor and the window's view
// states that printed views read where window views read their window's state. It is a geometry of its
// own, so a print never rescales or relays out the document window's text.
class PrintContentViewState : public WindowGeometry
{
    Q_OBJECT

public:
    using WindowGeometry::WindowGeometry;

    // Every assignment announces scaleFactorChanged with the former factor, as the window's state does.
    void setScaleFactor(double factor);
    // Announces contentSizeChanged when the size differs.
    void setContentSize(QSizeF size);
    const QHash<QUuid, QByteArray> &windowViewsStates() const { return windowViewsStates_; }
    void setWindowViewsStates(const QHash<QUuid, QByteArray> &states);

signals:
    void changed();

private:
    QHash<QUuid, QByteArray> windowViewsStates_;
};

} // namespace qw
