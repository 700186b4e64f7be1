/*
 * Drives web links through a real text view: simulated keys, clicks and tool tip events go in, and
 * the tests check the stored text, the undo steps and the addresses handed to the opener. The
 * usual path is to store a text, build a controller on its holder, put a view on the controller
 * and type. Stored text is read only after the posted work has run and the controller has
 * committed, since a link is made after the key that finishes it.
 */
#include "model/DocumentRegistry.h"
#include "model/ModelFixture.h"
#include "model/Note.h"
#include "model/Paragraph.h"
#include "support/MainQueueDrain.h"
#include "text/NoteTextController.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "text/WebLinks.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTextCursor>
#include <QToolTip>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// A document whose package cannot be written.
class WebLinksReadOnlyDocument : public OwningDocument
{
public:
    bool isReadOnly() const override { return true; }
};

// Gives a test one paragraph in a new section, chapter and page, and collects the addresses that
// would be opened instead of passing them to the desktop.
class WebLinksTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // As in the program: a step per user event, so typing and the link it makes can share one.
        undoManager.setGroupsByEvent(true);
        paragraph = makeParagraph(makePage(makeChapter(makeSection(1), 1), 1), 1);
        WebLinks::setOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }

    void TearDown() override
    {
        // The opener is shared by the whole program and captures this fixture, so it is cleared
        // before the fixture goes away; a later test could otherwise call into a destroyed object.
        WebLinks::setOpener({});
        ModelFixture::TearDown();
    }

    static AttributedString plainText(const QString &text)
    {
        return AttributedString(text, TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 12),
                                                                       ParagraphStyle::defaultStyle()));
    }

    // Call this before making the controller, which then starts from the finished text. Emptying
    // the undo stack last means that the first undo in a test takes back something the test typed,
    // not this preparation.
    void setStoredText(const AttributedString &text)
    {
        paragraph->setText(text);
        QCoreApplication::processEvents();
        undoManager.removeAllActions();
    }

    // The width matches the 400 that showWithCaretAtEnd gives the view. The view receives only a
    // plain pointer to the controller, so the tests declare the controller first and it is
    // destroyed after the view.
    std::unique_ptr<ParagraphTextController> makeController()
    {
        TextControllerOptions options;
        options.availableWidth = [] { return 400.0; };
        return std::make_unique<ParagraphTextController>(paragraph, options);
    }

    static void showWithCaretAtEnd(ParagraphTextEdit &view)
    {
        view.resize(400, 100);
        view.show();
        // textCursor() returns a copy, so moving it changes nothing in the view until it is set
        // again.
        QTextCursor cursor = view.textCursor();
        cursor.movePosition(QTextCursor::End);
        view.setTextCursor(cursor);
    }

    // Types the keys, lets the posted work run (the link, the closing of undo steps) and writes the text
    // back into the holder.
    static void type(ParagraphTextEdit &view, const QString &keys)
    {
        QTest::keyClicks(&view, keys);
        // Runs before the commit so that a link made by posted work is already in the text being
        // written back.
        drainMainQueue();
        view.controller()->commitEditing();
    }

    // Each link of the text as "linked text -> address", joined by " | ".
    static std::string links(const AttributedString &text)
    {
        QStringList found;
        for (const AttributedString::AttributeRun &run : text.runsOf(QLatin1String(TextAttributeKey::link))) {
            // Stretches without a link come back as runs too, with no value. Skipping them makes
            // text without links give "", which is what the tests compare with when no link is
            // expected.
            if (run.value)
                found.append(text.string().mid(run.range.location, run.range.length) + QStringLiteral(" -> ")
                             + text.attributesAt(run.range.location).link().value_or(QString()));
        }
        return found.join(QStringLiteral(" | ")).toStdString();
    }

    // Takes the middle of the character, so that rounding to whole pixels still lands on it. The
    // tests use the point in the viewport's coordinates.
    QPoint pointOnCharacter(const ParagraphTextEdit &view, int position) const
    {
        return view.characterRect(position).center().toPoint();
    }

    Paragraph *paragraph = nullptr;
    QList<QUrl> opened;
};

// One row of the table: the keys typed into an empty paragraph and what links() must return for
// the stored text.
struct TypedAddressCase
{
    const char *typed;
    const char *expectedLink; // "" when no link is made
};

TEST_F(WebLinksTest, ATypedAddressBecomesALinkOnceSpaceOrAFinishingCharacterFollows)
{
    const std::vector<TypedAddressCase> cases{
        {"see http://example.org ", "http://example.org -> http://example.org"},
        {"see https://example.org/a?b=c&d=e#f ", "https://example.org/a?b=c&d=e#f -> https://example.org/a?b=c&d=e#f"},
        {"see www.example.org ", "www.example.org -> https://www.example.org"},
        {"see WWW.Example.org/Page ", "WWW.Example.org/Page -> https://www.example.org/Page"},
        {"see www.example.org. Then", "www.example.org -> https://www.example.org"},
        {"see www.example.org, then", "www.example.org -> https://www.example.org"},
        {"(see www.example.org) ", "www.example.org -> https://www.example.org"},
        {"see https://en.wikipedia.org/wiki/Cell_(biology). ",
         "https://en.wikipedia.org/wiki/Cell_(biology) -> https://en.wikipedia.org/wiki/Cell_(biology)"},
        // A closing quote (made typographic as it is typed) finishes the address without a space.
        {"say \"www.example.org\"", "www.example.org -> https://www.example.org"},
        {"see www.example.org\tthen", "www.example.org -> https://www.example.org"},
        // Not at the start of a word, no site after the prefix, or not finished yet.
        {"seewww.example.org ", ""},
        {"xhttps://example.org ", ""},
        {"see www. ", ""},
        {"see http://. ", ""},
        {"see www.example.org", ""},
        {"see www.example.org.", ""},
    };
    for (const TypedAddressCase &example : cases) {
        SCOPED_TRACE(example.typed);
        // Each row gets an empty text, a controller and a view of its own, so no link or caret
        // position carries over from the row before.
        setStoredText(plainText(QString()));
        auto controller = makeController();
        ParagraphTextEdit view(controller.get());
        showWithCaretAtEnd(view);
        type(view, QString::fromUtf8(example.typed));
        EXPECT_EQ(links(*paragraph->text()), example.expectedLink);
    }
}

TEST_F(WebLinksTest, ANewParagraphFinishesTheAddressAtTheEndOfTheOneBefore)
{
    setStoredText(plainText(QString()));
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    showWithCaretAtEnd(view);
    type(view, QStringLiteral("see www.example.org"));
    // keyClick alone neither runs the posted work nor commits; the type() call for "next" does
    // both for this key as well.
    QTest::keyClick(&view, Qt::Key_Return);
    type(view, QStringLiteral("next"));
    EXPECT_EQ(links(*paragraph->text()), "www.example.org -> https://www.example.org");
}

TEST_F(WebLinksTest, LinkingTheAddressIsAnUndoStepOfItsOwn)
{
    setStoredText(plainText(QStringLiteral("see")));
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    showWithCaretAtEnd(view);
    type(view, QStringLiteral(" www.example.org"));
    // The caret leaves and comes back, so the space starts a typing step of its own (in the same event
    // as the link, unless the link waits for the next one).
    view.moveCursor(QTextCursor::Start);
    view.moveCursor(QTextCursor::End);
    type(view, QStringLiteral(" "));
    ASSERT_EQ(links(*paragraph->text()), "www.example.org -> https://www.example.org");

    // Three steps are on the stack: the typed address, the space and the link. This undo removes
    // only the link, so the space is still there, both in the view's document and in the stored
    // paragraph; the next one removes the space. Two redos then bring back the space and the link.
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(controller->document()->toPlainText(), QStringLiteral("see www.example.org "));
    EXPECT_EQ(paragraph->text()->string().toStdString(), "see www.example.org ");
    EXPECT_EQ(links(*paragraph->text()), "");

    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(paragraph->text()->string(), QStringLiteral("see www.example.org"));
    ASSERT_TRUE(undoManager.redo());
    ASSERT_TRUE(undoManager.redo());
    EXPECT_EQ(links(*paragraph->text()), "www.example.org -> https://www.example.org");
}

// The text drawn in the link colour, once the posted work has run, joined by " | ".
std::string textInLinkColour(const ParagraphTextEdit &view)
{
    drainMainQueue();
    QStringList shown;
    // Extra selections are painted over the text without changing its character formats, which is
    // how a link can have a colour that never reaches the stored text. The view may hold
    // selections for other purposes, so only those in the palette's link colour count.
    for (const QTextEdit::ExtraSelection &selection : view.extraSelections()) {
        if (selection.format.foreground().color() == view.palette().color(QPalette::Link))
            shown.append(selection.cursor.selectedText());
    }
    return shown.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(WebLinksTest, ALinkIsShownInTheLinkColourButStoredWithItsAddressOnly)
{
    setStoredText(plainText(QString()));
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    showWithCaretAtEnd(view);
    type(view, QStringLiteral("see www.example.org "));
    type(view, QStringLiteral("and more"));
    EXPECT_EQ(textInLinkColour(view), "www.example.org");

    const AttributedString stored = *paragraph->text();
    // Every character is checked, since a single one with an underline or colour would mean that
    // the display had leaked into storage.
    for (int index = 0; index < stored.length(); ++index) {
        const TextAttributes attributes = stored.attributesAt(index);
        EXPECT_FALSE(attributes.contains(QLatin1String(TextAttributeKey::underline))) << index;
        EXPECT_FALSE(attributes.contains(QLatin1String(TextAttributeKey::foregroundColor))) << index;
    }
    // The words typed after the link, then the link.
    ASSERT_TRUE(undoManager.undo());
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(paragraph->text()->string().toStdString(), "see www.example.org ");
    // The text still reads like an address, but without the link attribute nothing is coloured.
    EXPECT_EQ(textInLinkColour(view), "");
}

TEST_F(WebLinksTest, TextThatIsAlreadyALinkOrPastedStaysAsItIs)
{
    AttributedString linked = plainText(QStringLiteral("see www.example.org"));
    linked.addAttribute(QLatin1String(TextAttributeKey::link), QStringLiteral("https://other.example/"), {4, 15});
    setStoredText(linked);
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    showWithCaretAtEnd(view);
    type(view, QStringLiteral(" "));
    EXPECT_EQ(links(*paragraph->text()), "www.example.org -> https://other.example/");

    QGuiApplication::clipboard()->setText(QStringLiteral(" and www.example.net "));
    // Pasting does not go through type(), so the posted work and the commit follow by hand. The
    // pasted text ends in a space, which would finish the address had it been typed. The two
    // spaces before "and" are the typed one and the pasted one.
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    drainMainQueue();
    controller->commitEditing();
    EXPECT_EQ(paragraph->text()->string(), QStringLiteral("see www.example.org  and www.example.net "));
    EXPECT_EQ(links(*paragraph->text()), "www.example.org -> https://other.example/");
}

TEST_F(WebLinksTest, TypingInsideALinkMendsItWhileTypingAtItsEndDoesNotExtendIt)
{
    AttributedString linked = plainText(QStringLiteral("see www.exmple.org"));
    linked.addAttribute(QLatin1String(TextAttributeKey::link), QStringLiteral("https://www.example.org"), {4, 14});
    setStoredText(linked);
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    showWithCaretAtEnd(view);
    type(view, QStringLiteral("s"));
    QTextCursor inside = view.textCursor();
    // Position 10 lies between "ex" and "mple", inside the link that starts at 4. The "a" joins
    // the link, which then covers 4 to 19, while the "s" typed at its end stays outside. The
    // address itself was already right and does not change.
    inside.setPosition(10);
    view.setTextCursor(inside);
    type(view, QStringLiteral("a"));
    EXPECT_EQ(paragraph->text()->string().toStdString(), "see www.example.orgs");
    EXPECT_EQ(links(*paragraph->text()), "www.example.org -> https://www.example.org");
}

TEST_F(WebLinksTest, SideNoteTextLinksTypedAddressesToo)
{
    Note *note = createNoteForParagraph(paragraph);
    ASSERT_TRUE(note);
    note->setText(plainText(QString()));
    NoteTextController controller(note);
    // The same view works on a side note because type() commits through the view's own controller,
    // which here writes to the note instead of a paragraph.
    ParagraphTextEdit view(&controller);
    showWithCaretAtEnd(view);
    type(view, QStringLiteral("https://example.org/notes "));
    ASSERT_TRUE(note->text());
    EXPECT_EQ(links(*note->text()), "https://example.org/notes -> https://example.org/notes");
}

TEST_F(WebLinksTest, CtrlClickOpensALinkWhileAPlainClickPlacesTheCaret)
{
    AttributedString text = plainText(QStringLiteral("see www.example.org and run"));
    text.addAttribute(QLatin1String(TextAttributeKey::link), QStringLiteral("https://www.example.org"), {4, 15});
    // A document may name any address; only web and mail addresses are handed to the desktop.
    text.addAttribute(QLatin1String(TextAttributeKey::link), QStringLiteral("file:///usr/bin/xterm"), {24, 3});
    setStoredText(text);
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    showWithCaretAtEnd(view);

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, pointOnCharacter(view, 8));
    EXPECT_TRUE(opened.isEmpty());
    // A click in the middle of a character may put the caret on either side of it, hence the
    // tolerance of one.
    EXPECT_NEAR(view.textCursor().position(), 8, 1);

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, pointOnCharacter(view, 8));
    EXPECT_EQ(opened, QList<QUrl>({QUrl(QStringLiteral("https://www.example.org"))}));

    // Over the link its address shows as a tool tip.
    const QPoint onLink = pointOnCharacter(view, 8);
    // Sent directly rather than by hovering, so there is no delay to wait for and the tool tip's
    // text can be read straight afterwards.
    QHelpEvent help(QEvent::ToolTip, onLink, view.viewport()->mapToGlobal(onLink));
    QCoreApplication::sendEvent(view.viewport(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), "https://www.example.org");
    QToolTip::hideText();

    // Position 25 is inside "run", linked to a file address, and position 1 is in plain text.
    // Neither click may add to the one address opened so far.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, pointOnCharacter(view, 25));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, pointOnCharacter(view, 1));
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(WebLinksTest, AReadOnlyDocumentOpensALinkOnAPlainClick)
{
    AttributedString text = plainText(QStringLiteral("see www.example.org"));
    // Pasted rich text may bring an address with a space in it; it still opens.
    text.addAttribute(QLatin1String(TextAttributeKey::link), QStringLiteral("https://www.example.org/a b"), {4, 15});
    setStoredText(text);
    WebLinksReadOnlyDocument readOnly;
    readOnly.setObjectContext(context.get());
    // Both documents share one object context, so the fixture's own leaves the registry before the
    // read-only one enters. This happens before the controller and the view are made, and the
    // assertion on the view confirms that it took effect.
    DocumentRegistry::unregisterDocument(document.get());
    DocumentRegistry::registerDocument(&readOnly);

    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    showWithCaretAtEnd(view);
    ASSERT_TRUE(view.isReadOnly());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, pointOnCharacter(view, 8));
    EXPECT_EQ(opened, QList<QUrl>({QUrl(QStringLiteral("https://www.example.org/a%20b"))}));
    // The registry was given the address of a local object, so it is taken out before the object
    // goes out of scope.
    DocumentRegistry::unregisterDocument(&readOnly);
}

} // namespace
} // namespace qw::test
