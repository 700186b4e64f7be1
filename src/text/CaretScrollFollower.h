#pragma once

#include <QObject>

class QTextEdit;

namespace qw {

// Keeps the caret of a text editor without scroll bars in sight inside the scroll area that holds the
// editor (the page area): the editor grows with its text, so only the enclosing area can bring a caret
// that typing, the arrow keys or Ctrl+End moved below or above the visible part back into view. It acts
// only while the editor has the focus, so a text that changes elsewhere never scrolls the page.
class CaretScrollFollower : public QObject
{
    Q_OBJECT

public:
    // Follows `editor`'s caret; a child of the editor.
    explicit CaretScrollFollower(QTextEdit *editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // After the current event, when the editor has its new height in the page.
    void followSoon();
    void bringCaretIntoView();

    QTextEdit *editor_;
    bool followPending_ = false;
};

} // namespace qw
