#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSizeF>
#include <QUuid>

namespace qw {

// The content view state of a printed object: the page width, the scale factor and the window's view
// states that printed views read where window views read their window's state. Its notifications
// ("fontScalingChanged", "documentWindowDidResize") carry this state as their object, so observers of a
// document window, which filter by their own state, never rescale or relayout the window for a print.
class PrintContentViewState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    double scaleFactor() const { return scaleFactor_; }
    // Every assignment posts "fontScalingChanged" with the former factor, as the window's state does.
    void setScaleFactor(double factor);
    QSizeF contentSize() const { return contentSize_; }
    // Posts "documentWindowDidResize" when the size differs.
    void setContentSize(QSizeF size);
    const QHash<QUuid, QByteArray> &windowViewsStates() const { return windowViewsStates_; }
    void setWindowViewsStates(const QHash<QUuid, QByteArray> &states);

signals:
    void changed();

private:
    double scaleFactor_ = 1.0;
    QSizeF contentSize_{800, 600};
    QHash<QUuid, QByteArray> windowViewsStates_;
};

} // namespace qw
