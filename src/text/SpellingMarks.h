#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;

namespace qw {

class SpellChecker;

// The misspelled words of one shown text, as cursors over the document that move with its edits. They
// are drawn by the editor as extra selections (format ranges the layout draws over the text), so they
// never become part of the text or its formats.
//
// The whole text is checked once when the marks are made; after that only the words an edit touched
// are checked again. Words carrying a link are not checked.
class SpellingMarks : public QObject
{
    Q_OBJECT

public:
    SpellingMarks(QTextDocument *document, SpellChecker &checker, QObject *parent = nullptr);

    // One cursor per misspelled word, selecting it, in text order.
    const QList<QTextCursor> &marks() const { return marks_; }
    // The mark holding the position (a word's end counts), or a null cursor.
    QTextCursor markAt(int position) const;
    // The format the marks are drawn with: a red wavy underline.
    static QTextCharFormat markFormat();

    // Checks the whole text again (after a word was ignored or learnt).
    void recheckAll();

signals:
    void marksChanged();

private:
    void textChanged(int position, int charsRemoved, int charsAdded);
    // Replaces the marks touching [from, to) (widened to whole words) by those checking finds there.
    void recheck(int from, int to);
    bool isInLink(int start, int length) const;

    QPointer<QTextDocument> document_;
    SpellChecker &checker_;
    QList<QTextCursor> marks_;
};

} // namespace qw
