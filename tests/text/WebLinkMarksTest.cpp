/*
 * Compares the link positions that WebLinkMarks keeps up to date through edits with those a newly
 * built WebLinkMarks finds in the same document, and counts how often linksChanged is emitted.
 * Both tests start from the same forty-paragraph text, edit it through cursors, and let the event
 * loop run before looking at the result. Links are compared as pairs of start and end position.
 */
#include "text/WebLinkMarks.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

namespace qw::test {
namespace {

using Stretches = QList<std::pair<int, int>>;

// Copies the positions out as plain numbers, the end being just past the last character. Cursors
// would move along with later edits, so a snapshot taken before an edit has to be numbers.
Stretches stretchesOf(const WebLinkMarks &marks)
{
    Stretches stretches;
    for (const QTextCursor &link : marks.links())
        stretches.append({link.selectionStart(), link.selectionEnd()});
    return stretches;
}

QTextCharFormat linkFormat(const QString &href)
{
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(href);
    return format;
}

// Forty paragraphs, each "see <link> and <link><other link> here": two links that touch but go to different
// addresses stay two.
void writeLinkedParagraphs(QTextDocument &document)
{
    // A document announces its changes only once it has a layout, as every shown one has.
    document.documentLayout();
    QTextCursor cursor(&document);
    for (int paragraph = 0; paragraph < 40; ++paragraph) {
        // An empty document already has one block, which the first paragraph uses; this keeps the
        // total at forty.
        if (paragraph > 0)
            cursor.insertBlock();
        // The plain format is passed explicitly because insertText without one would carry on the
        // format before the cursor, here possibly a link's.
        cursor.insertText(QStringLiteral("see "), QTextCharFormat());
        cursor.insertText(QStringLiteral("first"), linkFormat(QStringLiteral("https://example.org/a%1").arg(paragraph)));
        cursor.insertText(QStringLiteral(" and "), QTextCharFormat());
        cursor.insertText(QStringLiteral("second"), linkFormat(QStringLiteral("https://example.org/b%1").arg(paragraph)));
        cursor.insertText(QStringLiteral("third"), linkFormat(QStringLiteral("https://example.org/c%1").arg(paragraph)));
        cursor.insertText(QStringLiteral(" here"), QTextCharFormat());
    }
    // Leaves only a test's own edits to undo, so undoing everything stops at the forty paragraphs.
    document.clearUndoRedoStacks();
}

// A cursor over `length` characters from `start`.
QTextCursor selection(QTextDocument &document, int start, int length)
{
    QTextCursor cursor(&document);
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    return cursor;
}

// Edits anywhere in a long text read only the blocks they touch, and leave the links everywhere as reading
// the whole text again would find them.
TEST(WebLinkMarks, LinksAfterEditsInTheMiddleMatchAWholeReading)
{
    QTextDocument document;
    writeLinkedParagraphs(document);
    WebLinkMarks marks(&document);
    ASSERT_EQ(marks.links().size(), 40 * 3);
    // A paragraph is 30 characters plus its separator, so this is 20 * 31 = 620. It stays a fixed
    // number: the steps using it all run before the first one that changes text ahead of it.
    const int middle = document.findBlockByNumber(20).position();
    const struct
    {
        const char *name;
        std::function<void()> edit;
    } edits[] = {
        {"typing plain text inside a link splits it", [&] { selection(document, middle + 6, 0).insertText(QStringLiteral("x"), QTextCharFormat()); }},
        {"typing with a link's format extends it",
         [&] { selection(document, middle + 4, 0).insertText(QStringLiteral("y"), linkFormat(QStringLiteral("https://example.org/a20"))); }},
        {"a link's format taken off", [&] { selection(document, middle + 4, 3).setCharFormat(QTextCharFormat()); }},
        {"plain text made a link", [&] { selection(document, middle, 3).mergeCharFormat(linkFormat(QStringLiteral("https://example.org/new"))); }},
        {"a paragraph break inside a link", [&] { selection(document, middle + 15, 0).insertBlock(); }},
        {"a deletion across two paragraphs joins them",
         [&] { selection(document, document.findBlockByNumber(10).position() + 6, 30).removeSelectedText(); }},
        {"a link deleted whole", [&] { selection(document, document.findBlockByNumber(30).position() + 4, 5).removeSelectedText(); }},
        {"edits far apart before the links are found again",
         [&] {
             selection(document, document.findBlockByNumber(2).position() + 5, 2).removeSelectedText();
             selection(document, document.findBlockByNumber(35).position() + 1, 0).insertText(QStringLiteral("ab"));
             selection(document, 0, 0).insertBlock();
         }},
        {"every edit undone", [&] { while (document.isUndoAvailable()) document.undo(); }},
    };
    // The steps build on one another. The deletion from paragraph 10, for example, takes its last
    // 24 characters, the separator and "see f" of the next, leaving "fi" and "irst" side by side
    // with different addresses.
    for (const auto &step : edits) {
        step.edit();
        QCoreApplication::processEvents();
        // Built after the events have run, so it reads the same text from scratch, with no edits
        // to follow.
        const WebLinkMarks wholeReading(&document);
        EXPECT_EQ(stretchesOf(marks), stretchesOf(wholeReading)) << step.name;
    }
    EXPECT_EQ(marks.links().size(), 40 * 3) << "undone to the links written first";
}

// Typing away from any link moves the links without announcing them, so the editor does not redraw them.
TEST(WebLinkMarks, TypingBesideLinksAnnouncesNothing)
{
    QTextDocument document;
    writeLinkedParagraphs(document);
    WebLinkMarks marks(&document);
    QSignalSpy announced(&marks, &WebLinkMarks::linksChanged);
    const Stretches before = stretchesOf(marks);
    selection(document, document.findBlockByNumber(5).position() + 1, 0).insertText(QStringLiteral("abc"));
    QCoreApplication::processEvents();
    EXPECT_EQ(announced.count(), 0);
    // The last link starts at 39 * 31 + 20 = 1229 and moves to 1232.
    EXPECT_EQ(stretchesOf(marks).last().first, before.last().first + 3) << "the links behind the key moved with it";

    // With "abc" inserted, the paragraph's first link covers offsets 7 to 12, so offset 9 falls
    // between "fi" and "rst".
    selection(document, document.findBlockByNumber(5).position() + 9, 0).insertText(QStringLiteral(" "), QTextCharFormat());
    QCoreApplication::processEvents();
    EXPECT_EQ(announced.count(), 1) << "a link split in two";
}

} // namespace
} // namespace qw::test
