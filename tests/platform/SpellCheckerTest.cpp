/*
 * Checks spelling, suggestions and the personal word list against the installed en_US dictionary,
 * which nearly all of these tests need. Checkers made by the fixture share one word list path in a
 * temporary folder, so learnt words reach a later checker through that file, while ignored words
 * stay with the checker that was told to ignore them. Without a dictionary the checker turns
 * itself off and accepts every word.
 */
#include "platform/SpellChecker.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace qw;

namespace {

class SpellCheckerTest : public ::testing::Test
{
protected:
    QString wordListPath() const { return folder.filePath(QStringLiteral("words/personal-dictionary.txt")); }
    // Each call makes a new checker on the same word list, which is how a restart is imitated.
    std::unique_ptr<SpellChecker> makeChecker() const
    {
        return std::make_unique<SpellChecker>(QStringLiteral("en_US"), wordListPath());
    }

    TemporaryFolder folder;
};

TEST_F(SpellCheckerTest, TellsMisspelledWordsFromCorrectOnes)
{
    const auto checker = makeChecker();
    // A checker without a dictionary accepts everything, so the misspelled rows would fail for a
    // misleading reason; stop here and name the cause.
    ASSERT_TRUE(checker->isEnabled()) << "The en_US Hunspell dictionary is not installed.";
    struct Case { const char *word; bool correct; };
    const Case cases[] = {
        {"the", true}, {"The", true}, {"mitochondrion", true}, {"don't", true},
        {"teh", false}, {"Teh", false}, {"mitochondrian", false},
        {"h2o", true}, {"B12", true}, // Words holding digits are not checked.
        {"", true}, {"--", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checker->isCorrect(QString::fromUtf8(c.word)), c.correct) << c.word;
}

TEST_F(SpellCheckerTest, SuggestsAtMostFiveReplacements)
{
    const auto checker = makeChecker();
    const QStringList suggestions = checker->suggestions(u"teh");
    EXPECT_TRUE(suggestions.contains(QStringLiteral("the"))) << suggestions.join(u", ").toStdString();
    EXPECT_LE(suggestions.size(), SpellChecker::maximumSuggestions);
    // A correct word gets no suggestions, not even itself.
    EXPECT_TRUE(checker->suggestions(u"the").isEmpty());
    // A capital at the start of a sentence keeps the word meant first.
    EXPECT_EQ(checker->suggestions(u"Teh").value(0), QStringLiteral("The"));
}

TEST_F(SpellCheckerTest, FindsMisspelledWordsInTextButNotInAddresses)
{
    const auto checker = makeChecker();
    const QString text = QStringLiteral("Teh cell, see https://exmaple.org/teh and www.wrngsite.com or "
                                        "me@exmaple.org; mitochondrian.");
    const std::vector<MisspelledWord> found = checker->misspelledWords(text);
    // The addresses contain "teh", "exmaple" and "wrngsite", yet only the two misspelled words
    // outside them count. The ASSERT also protects the indexing below.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(text.mid(found[0].start, found[0].length), u"Teh");
    EXPECT_EQ(text.mid(found[1].start, found[1].length), u"mitochondrian");

    // A range inside a word checks the whole word, and nothing else.
    const qint64 before = checker->wordsChecked();
    // Position 1 lies inside "Teh", so the check widens to the whole word at 0 with length 3 and
    // finds the same entry as the full run.
    const std::vector<MisspelledWord> inside = checker->misspelledWords(text, 1, 2);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0], found[0]);
    // The counter runs on over the checker's life, so only the difference counts: 1 shows that the
    // rest of the text was left alone.
    EXPECT_EQ(checker->wordsChecked() - before, 1);
}

TEST_F(SpellCheckerTest, IgnoredWordsLastTheSessionAndLearntWordsSurviveARestart)
{
    {
        const auto checker = makeChecker();
        checker->ignoreWord(QStringLiteral("Quirewright"));
        EXPECT_TRUE(checker->isCorrect(u"Quirewright"));
        // Read after ignoreWord, so the rise below is due to learning alone.
        const int generation = checker->generation();
        ASSERT_TRUE(checker->learnWord(QStringLiteral("cristae")).ok());
        EXPECT_GT(checker->generation(), generation);
        EXPECT_TRUE(checker->isCorrect(u"cristae"));
    }
    // The first checker is gone by now, so this one knows only what was written to the word list.
    const auto restarted = makeChecker();
    EXPECT_TRUE(restarted->isCorrect(u"cristae"));
    EXPECT_FALSE(restarted->isCorrect(u"Quirewright"));
}

TEST_F(SpellCheckerTest, ChecksNothingWithoutADictionary)
{
    // Capturing has to start before the checker is constructed, because the notice about the
    // missing dictionary is printed there.
    testing::internal::CaptureStdout();
    // The last argument names the folders to search; the temporary one holds no dictionary, so the
    // installed one is not found.
    SpellChecker checker(QStringLiteral("en_US"), wordListPath(), {folder.path()});
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(checker.isEnabled());
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    // With nothing to compare against, a misspelled word passes instead of every word being
    // flagged.
    EXPECT_TRUE(checker.isCorrect(u"teh"));
    EXPECT_TRUE(checker.misspelledWords(u"teh").empty());
    EXPECT_TRUE(checker.suggestions(u"teh").isEmpty());
}

TEST_F(SpellCheckerTest, FallsBackToEnglishForALanguageWithoutADictionary)
{
    SpellChecker checker(QStringLiteral("xx_YY"), wordListPath());
    EXPECT_EQ(checker.dictionaryName(), u"en_US");
}

} // namespace
