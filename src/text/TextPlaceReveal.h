#pragma once

#include "window/CoalescedCall.h"

#include <QObject>
#include <QPointer>

class QScrollArea;

namespace qw {

class ParagraphTextEdit;

// Brings one place of a paragraph's or side note's text (a search hit shown in it, an anchor followed to
// it) into sight in the scroll area that holds the page, however deep in the text it lies. The text is
// laid out through the place first: a long text lays itself out lazily, from what is shown. The editor
// takes the text's whole height only once the text has been measured and the page laid out again, so at
// first the area may not reach the place: the reveal then waits, and tries again after each resize of the
// editor or of the area's content, until the place is in sight, its editor is gone or another place is
// asked for.
class TextPlaceReveal : public QObject
{
    Q_OBJECT

public:
    // A child of `area`, which it scrolls.
    explicit TextPlaceReveal(QScrollArea *area);

    // Brings the text position of `editor` into sight after the current event, or as soon as the page
    // reaches it; replaces a place still waiting.
    void reveal(ParagraphTextEdit *editor, int position);
    // Whether a place was asked for since the area was made: the page then no longer scrolls on its own.
    bool hasRevealedAPlace() const { return asked_; }
    bool isWaiting() const { return editor_ != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Scrolls to the place when the area reaches it; answers whether it is in sight.
    bool scrollToPlace();
    void attempt();
    void stopWaiting();

    QScrollArea *area_;
    QPointer<ParagraphTextEdit> editor_;
    // The area's content while the reveal waits for it to grow.
    QPointer<QWidget> content_;
    int position_ = 0;
    bool asked_ = false;
    CoalescedCall attempt_;
};

} // namespace qw
