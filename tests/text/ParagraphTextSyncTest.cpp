/*
 * Checks the two-way link between a paragraph in the model and the document that shows it. The
 * sync loads the document from the model and then observes the model. Edits in the document are
 * written back on a throttled request or a flush, and changes made elsewhere in the model replace
 * the shown text. Its own writes are made behind a guard, which is how the two directions are kept
 * from feeding each other. The fixture records each signal, so the tests can tell one direction
 * from the other.
 */
#include "model/ModelFixture.h"
#include "model/Paragraph.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextSync.h"

#include <QTextCursor>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

class ParagraphTextSyncTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        paragraph = makeParagraph(makePage(makeChapter(makeSection(1), 1), 1), 1);
        paragraph->setText(AttributedString(QStringLiteral("Hello"), attributes()));
        sync = std::make_unique<ParagraphTextSync>(paragraph, paragraph, shown, 500, [this] { return now; });
        // The document is filled before the observing starts, and the signals are connected last,
        // so this first load is not among the recorded events.
        sync->loadFromModel(attributes());
        sync->startObserving();
        // Records whether the guard was up at the moment the text was stored; asking after the
        // write would be too late.
        QObject::connect(sync.get(), &ParagraphTextSync::textStored, [this] {
            storedWhileGuarded.append(sync->isWritingBack());
        });
        QObject::connect(sync.get(), &ParagraphTextSync::shownTextReplaced, [this] { ++replacements; });
    }

    static TextAttributes attributes()
    {
        return TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 12), ParagraphStyle::defaultStyle());
    }

    // The edit is made straight in the document, without a controller, so the write has to be
    // requested by hand.
    void type(int position, const QString &text)
    {
        QTextCursor cursor(&shown);
        cursor.setPosition(position);
        cursor.insertText(text);
        sync->writeBackThrottle().request();
    }

    QString storedText() const { return paragraph->text().value_or(AttributedString()).string(); }

    Paragraph *paragraph = nullptr;
    ParagraphTextDocument shown;
    // Declared after the document it works on, so it is destroyed before that document.
    std::unique_ptr<ParagraphTextSync> sync;
    // The tests leave the clock at 0, so the 500 interval does not run out and a write happens
    // through a flush or a replacement alone.
    qint64 now = 0;
    QList<bool> storedWhileGuarded;
    int replacements = 0;
};

// The sync's own write reaches the holder behind the echo guard and is not shown again; a change made
// elsewhere replaces the shown text; once stopped, nothing is written or shown.
TEST_F(ParagraphTextSyncTest, WritesBackBehindTheEchoGuardAndShowsChangesMadeElsewhere)
{
    EXPECT_EQ(shown.plainAttributedText().string(), QStringLiteral("Hello"));
    type(5, QStringLiteral(" world"));
    EXPECT_EQ(storedText(), QStringLiteral("Hello")) << "within the interval nothing is written";
    sync->flush();
    EXPECT_EQ(storedText(), QStringLiteral("Hello world"));
    EXPECT_EQ(sync->committedText().string(), QStringLiteral("Hello world"));
    // One entry means a single write, and true means that the guard was up during it.
    EXPECT_EQ(storedWhileGuarded, QList<bool>{true});
    EXPECT_EQ(replacements, 0) << "its own write is no change made elsewhere";

    // This write does not come from the sync, so it has to replace the shown text and become the
    // committed text as well.
    paragraph->setText(AttributedString(QStringLiteral("Undone"), attributes()));
    EXPECT_EQ(shown.plainAttributedText().string(), QStringLiteral("Undone"));
    EXPECT_EQ(sync->committedText().string(), QStringLiteral("Undone"));
    EXPECT_EQ(replacements, 1);

    sync->stop();
    // After the stop the document can still be edited, but the flush leaves the model alone and
    // the model's next change leaves "Late Undone" on show.
    type(0, QStringLiteral("Late "));
    sync->flush();
    paragraph->setText(AttributedString(QStringLiteral("Elsewhere"), attributes()));
    EXPECT_EQ(storedText(), QStringLiteral("Elsewhere"));
    EXPECT_EQ(shown.plainAttributedText().string(), QStringLiteral("Late Undone"));
    EXPECT_EQ(replacements, 1);
}

// Replacing the text (an undo or redo of typing) writes it into the holder at once and drops a pending
// write of the text it replaced.
TEST_F(ParagraphTextSyncTest, ReplacingTheTextStoresItAndDropsThePendingWrite)
{
    // This leaves a write pending. If it survived the replacement, a later flush could store text
    // that had already been replaced.
    type(0, QStringLiteral("Typed "));
    sync->replaceText(AttributedString(QStringLiteral("Before"), attributes()), 3);
    EXPECT_FALSE(sync->writeBackThrottle().isPending());
    EXPECT_EQ(storedText(), QStringLiteral("Before"));
    EXPECT_EQ(shown.plainAttributedText().string(), QStringLiteral("Before"));
    EXPECT_EQ(replacements, 1);
    EXPECT_EQ(storedWhileGuarded, QList<bool>{true});
}

} // namespace
} // namespace qw::test
