#pragma once

#include "window/CoalescedCall.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QScrollArea;

namespace qw {

class ParagraphTextEdit;

// Brings one place of a paragraph's or side note's text (a search hit shown in it, an anchor followed to
// it) into sight in the scroll area that holds the page, however deep in the text it lies, and keeps it
// there while the page settles. The text is laid out through the place first: a long text lays itself out
// lazily, from what is shown. The editor takes its real width and the text's whole height only once the
// text has been measured and the page laid out again, so the area may not reach the place at first, and
// the place moves when the lines wrap anew: after each resize of the editor or of the area's content the
// place is brought into sight again. The reveal ends when the user scrolls, clicks into the text or types
// in it, when its editor goes, or when another place is asked for.
class TextPlaceReveal : public QObject
{
    Q_OBJECT

public:
    // A child of `area`, which it scrolls.
    explicit TextPlaceReveal(QScrollArea *area);

    // Brings the text position of `editor` into sight after the current event, and again as the page
    // settles; replaces the place revealed before.
    void reveal(ParagraphTextEdit *editor, int position);
    // Whether a place was asked for since the area was made: the page then no longer scrolls on its own.
    bool hasRevealedAPlace() const { return asked_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Scrolls to the place when the area reaches it.
    void scrollToPlace();
    void watch(QObject *object);
    void stop();

    QScrollArea *area_;
    QPointer<ParagraphTextEdit> editor_;
    int position_ = 0;
    bool asked_ = false;
    QList<QPointer<QObject>> watched_;
    QMetaObject::Connection userScrolls_;
    CoalescedCall attempt_;
};

} // namespace qw
