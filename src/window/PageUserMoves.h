#pragma once

#include <QObject>

class QWidget;

namespace qw {

// Counts the user's moves on a page: each turn of the wheel and each press of a mouse button or a key on
// the page or on anything in it (its scroll bars, its texts). A page that scrolls on its own a moment after
// something happened (it appeared, a paragraph was opened) leaves the view where it is when the user has
// moved on it since: the user has taken the view elsewhere, or writes where the caret stands.
class PageUserMoves : public QObject
{
    Q_OBJECT

public:
    // A child of `page`, which it watches.
    explicit PageUserMoves(QWidget *page);

    // The moves so far: a later count that differs says the user has moved since.
    quint64 count() const { return count_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *page_;
    quint64 count_ = 0;
};

} // namespace qw
