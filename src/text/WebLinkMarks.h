#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextCursor>

class QTextDocument;

namespace qw {

// The web links of one shown text, as cursors selecting each link's characters, for the editor to draw in
// the link colour with an underline: the look is the editor's, never part of the stored text (a link keeps
// only its address there).
//
// They are found again once the event loop turns after an edit (as SpellingMarks are), by walking the format
// runs of the blocks the edits touched, and announced only when they changed.
class WebLinkMarks : public QObject
{
    Q_OBJECT

public:
    explicit WebLinkMarks(QTextDocument *document, QObject *parent = nullptr);

    const QList<QTextCursor> &links() const { return links_; }

signals:
    void linksChanged();

private:
    void textChanged(int position, int removed, int added);
    void findLinks();

    QPointer<QTextDocument> document_;
    // In the order of the text; the cursors move with edits.
    QList<QTextCursor> links_;
    bool findPosted_ = false;
    // The characters changed since links were last found, as positions in the text as it stands now.
    int changedFrom_ = 0;
    int changedTo_ = 0;
};

} // namespace qw
