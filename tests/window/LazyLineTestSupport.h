#pragma once

#include "platform/text/DisplayableID.h"
#include "window/LazyLineStack.h"

#include "support/MainQueueDrain.h"

#include <QEvent>
#include <QList>
#include <QUuid>
#include <QVBoxLayout>

namespace qw::test {

// The key of a line numbered `number`; its number reads back from the key's identifier.
inline DisplayableID keyNumbered(int number)
{
    return DisplayableID(QUuid(uint(number), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), DisplayableType::none);
}

inline int numberOfKey(const DisplayableID &key)
{
    return int(key.id().data1);
}

// The keys of lines 1 to `count`.
inline QList<DisplayableID> numberedKeys(int count)
{
    QList<DisplayableID> keys;
    for (int number = 1; number <= count; ++number)
        keys << keyNumbered(number);
    return keys;
}

// Lines made are shown, and laid out again, in later turns of the event loop.
inline void settleLines()
{
    for (int round = 0; round < 3; ++round)
        drainMainQueue();
}

// A line with a header above a column of its own, which looks for its lines in view as soon as the line
// is placed in the outer column, as the lines of the contents page do.
class LineWithColumn : public QWidget
{
public:
    explicit LineWithColumn(QWidget *header) : column_(new LazyLineStack(nullptr, 0))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(header);
        layout->addWidget(column_);
    }
    LazyLineStack *column() const { return column_; }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ParentChange)
            column_->makeLinesInView();
        return QWidget::event(event);
    }

private:
    LazyLineStack *column_;
};

} // namespace qw::test
