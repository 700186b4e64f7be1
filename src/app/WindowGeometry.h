#pragma once

#include <QObject>
#include <QSizeF>

namespace qw {

// The scale factor and the page area's size that a document's text and views are laid out for: the
// document window's (ContentViewState) or a print run's (PrintContentViewState). Both signals come after
// the new value is stored, so a receiver reads it at once.
class WindowGeometry : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    double scaleFactor() const { return scaleFactor_; }
    QSizeF contentSize() const { return contentSize_; }

signals:
    // After every assignment of the scale factor, also of the same value.
    void scaleFactorChanged(double formerScaleFactor);
    // After the page area's size changed.
    void contentSizeChanged();

protected:
    // Stores the factor and announces it.
    void storeScaleFactor(double factor);
    // Stores the size and announces it when it differs from the one before.
    void storeContentSize(QSizeF size);

private:
    double scaleFactor_ = 1.0;
    QSizeF contentSize_{800, 600};
};

} // namespace qw
