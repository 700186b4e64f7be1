#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace qw {

// Watches what decides how wide an item view hosted in text may be shown: where its left edge stands and
// how wide the text is (the view's parent). `changed` runs when either differs from what the view was
// last fitted to (fitted()), so also for the move and resize events a hidden view first gets when it is
// shown, which carry no old geometry.
class ItemRoomWatch : public QObject
{
public:
    ItemRoomWatch(QWidget *view, std::function<void()> changed);

    // Records the place and text width the view has just been fitted to. A view fitted while its room was
    // not known (its host had no view to measure yet) is fitted again at its next move or resize.
    void fitted(bool roomKnown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int textWidth() const;

    QWidget *view_;
    QPointer<QWidget> text_;
    std::function<void()> changed_;
    int fittedLeft_ = -1;
    int fittedTextWidth_ = -1;
};

} // namespace qw
