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
    ~ItemRoomWatch() override;

    // Records the place and text width the view has just been fitted to. A view fitted while its room was
    // not known (its host had no view to measure yet) is fitted again at its next move or resize.
    void fitted(bool roomKnown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The watches of the views of one text, told of its resizes through one event filter.
    class TextWatches;

    int textWidth() const;
    void textResized();

    QWidget *view_;
    QPointer<QWidget> text_;
    QPointer<TextWatches> textWatches_;
    quint64 textWatchKey_ = 0;
    std::function<void()> changed_;
    int fittedLeft_ = -1;
    int fittedTextWidth_ = -1;
};

} // namespace qw
