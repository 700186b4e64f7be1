#pragma once

#include "platform/text/TextRange.h"
#include "window/CoalescedCall.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextCursor>

#include <vector>

class QTextBlock;
class QTextDocument;

namespace qw {

class SpellChecker;

// The misspelled words of one shown text, as cursors over the document that move with its edits. The
// text's layout draws them with a wavy underline on the lines it paints (the editor hands it marksMeeting),
// so they never become part of the text or its formats.
//
// The text is checked in steps while the event loop is idle, from its start; text about to be drawn is
// checked first (checkNow). After that only the
// words an edit touched are checked again, once the event loop turns: the document announces a change while it still walks
// its cursors, so a cursor made or dropped then would leave it holding a freed one. Words carrying a link
// are not checked.
class SpellingMarks : public QObject
{
    Q_OBJECT

public:
    SpellingMarks(QTextDocument *document, SpellChecker &checker, QObject *parent = nullptr);
    ~SpellingMarks() override;

    // One cursor per misspelled word, selecting it, in text order.
    const QList<QTextCursor> &marks() const { return marks_; }
    // The mark holding the position (a word's end counts), or a null cursor. The word there is checked
    // first when it was not checked yet.
    QTextCursor markAt(int position);
    // The marked words that meet [from, to), in text order: found by bisection, so drawing a few lines
    // costs the marks on them, not every mark of the text.
    std::vector<TextRange> marksMeeting(int from, int to) const;
    // The colour of the wavy underline the marks are drawn with, in the light and the dark appearance alike.
    static QColor markColor();

    // Checks the whole text again.
    void recheckAll();
    // Checks at once what of [from, to) was not checked yet, announcing nothing: the caller draws that
    // text next, or asks about it.
    void checkNow(int from, int to);
    // Whether every part of the text was checked at least once.
    bool isWhollyChecked() const { return unchecked_.empty(); }
    // How much text one step of checking takes while the event loop is idle (a few milliseconds' work).
    static constexpr int checkStepLength = 8000;
    // After a word was ignored or learnt: every text shown in any window drops the marks of the words its
    // checker now takes as correct (that is all the change can do, so the rest of the text is not checked).
    static void recheckMarkedWordsEverywhere();

signals:
    // The marks changed within [from, to) (document positions as they stand now).
    void marksChanged(int from, int to);

private:
    void textChanged(int position, int charsRemoved, int charsAdded);
    // Checks the text the edits since the last check touched.
    void recheckEdited();
    // Replaces the marks touching [from, to) (widened to whole words) by those checking finds there.
    void recheck(int from, int to, bool announce = true);
    // Checks what of [from, to) was not checked yet.
    void checkUnchecked(int from, int to, bool announce);
    // Checks the next stretch not checked yet, and schedules the one after.
    void checkNextStep();
    void moveUnchecked(int position, int charsRemoved, int charsAdded);
    void dropMarksOfCorrectWords();
    // Whether the word at [start, start + length) of the block carries a link; linkFormats keeps the answer
    // for each format read.
    bool isInLink(const QTextBlock &block, int start, int length, QHash<int, bool> &linkFormats) const;

    QPointer<QTextDocument> document_;
    SpellChecker &checker_;
    QList<QTextCursor> marks_;
    // The stretch [editedFrom_, editedTo_) the edits not yet checked touched, moved along by later edits;
    // editedFrom_ is -1 while every edit is checked.
    int editedFrom_ = -1;
    int editedTo_ = -1;
    // The stretches [first, second) not checked yet, in text order, moved along by edits.
    std::vector<std::pair<int, int>> unchecked_;
    CoalescedCall nextCheckStep_;
};

} // namespace qw
