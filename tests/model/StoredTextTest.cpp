#include "DocumentFixture.h"

#include "model/LinkTarget.h"

#include <functional>

using namespace qw;
using namespace qw::test;

namespace {

// "a", a lone high surrogate, "b", a lone low surrogate: what a broken paste or a cut through a pair leaves.
const QString brokenText = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
const QString storedText = QStringLiteral("a") + QChar(QChar::ReplacementCharacter) + QStringLiteral("b") +
                           QChar(QChar::ReplacementCharacter);

using StoredTextTest = DocumentFixture;

} // namespace

// The file holds UTF-8, which has no lone surrogates: memory must hold what the file will, so a reopened
// document equals the one that was saved.
TEST_F(StoredTextTest, loneSurrogatesBecomeReplacementCharactersInMemoryAndInTheFile)
{
    Page *page = pageWithOutline(QStringLiteral("A"));
    Paragraph *paragraph = paragraphTitled(QStringLiteral("A"));
    Chapter *chapter = page->chapter();
    Section *section = chapter->section();
    Note *note = insertNote(*context, paragraph);
    LinkTarget *anchor = createLinkTarget(paragraph, 0, brokenText);
    ASSERT_TRUE(anchor);
    section->setTitle(brokenText);
    chapter->setTitle(brokenText);
    page->setTitle(brokenText);
    paragraph->setTitle(brokenText);
    TextAttributes bold;
    bold.set(QString::fromLatin1(TextAttributeKey::underline), qint64(1));
    AttributedString text(brokenText);
    text.setAttributes(bold, {1, 2});
    paragraph->setText(text);
    note->setText(text);

    const auto titlesAndTexts = [&](const QString &when) {
        SCOPED_TRACE(when.toStdString());
        EXPECT_EQ(section->title(), storedText);
        EXPECT_EQ(chapter->title(), storedText);
        EXPECT_EQ(page->title(), storedText);
        EXPECT_EQ(paragraph->title(), storedText);
        EXPECT_EQ(anchor->name(), storedText);
        AttributedString expected(storedText);
        expected.setAttributes(bold, {1, 2});
        EXPECT_EQ(paragraph->text(), expected);
        EXPECT_EQ(note->text(), expected);
    };
    titlesAndTexts(QStringLiteral("in memory"));

    const QUuid paragraphID = paragraph->identifier();
    saveAndReopen();
    paragraph = findObject<Paragraph>(*context, paragraphID);
    ASSERT_TRUE(paragraph);
    note = paragraph->note();
    page = paragraph->page();
    chapter = page->chapter();
    section = chapter->section();
    ASSERT_EQ(paragraph->linkTargets().size(), 1);
    anchor = paragraph->linkTargets().constFirst();
    titlesAndTexts(QStringLiteral("reopened"));
}
