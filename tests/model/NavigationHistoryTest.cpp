#include "model/NavigationHistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qw {
namespace {

// Timelines are written as letters, one per page, with the displayed one in brackets: "TA[B]C" is the
// back list T, A, the displayed B and C as the next step forward.
DisplayableID letterID(QChar letter)
{
    return DisplayableID(QUuid(letter.unicode(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), DisplayableType::page);
}

QChar letterOf(const DisplayableID &id)
{
    return QChar(char16_t(id.id().data1));
}

struct Timeline
{
    NavigationHistory history;
    DisplayableID current;
};

// Walks the timeline from its first letter to its last, then goes back to the bracketed one.
std::unique_ptr<Timeline> timelineOf(const QString &text)
{
    auto timeline = std::make_unique<Timeline>();
    const QString letters = QString(text).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const qsizetype currentIndex = text.indexOf(QLatin1Char('['));
    timeline->current = letterID(letters.at(0));
    for (qsizetype index = 1; index < letters.size(); ++index) {
        timeline->history.leave(timeline->current, letterID(letters.at(index)));
        timeline->current = letterID(letters.at(index));
    }
    for (qsizetype steps = letters.size() - 1 - currentIndex; steps > 0; --steps)
        timeline->current = *timeline->history.goBack(timeline->current);
    return timeline;
}

QString textOf(const Timeline &timeline)
{
    QString text;
    for (const DisplayableID &id : timeline.history.backEntries())
        text += letterOf(id);
    text += QLatin1Char('[') + letterOf(timeline.current) + QLatin1Char(']');
    const QList<DisplayableID> &forward = timeline.history.forwardEntries();
    for (auto id = forward.crbegin(); id != forward.crend(); ++id)
        text += letterOf(*id);
    return text;
}

void dropLetters(Timeline &timeline, const QString &gone)
{
    timeline.history.dropEntries([&gone](const DisplayableID &id) { return gone.contains(letterOf(id)); },
                                 timeline.current);
}

TEST(NavigationHistory, DeletedEntriesLeaveAndTheNeighboursThatMeetMerge)
{
    const struct
    {
        const char *before;
        const char *gone;
        const char *after;
    } cases[] = {
        {"TAX[B]", "X", "TA[B]"},
        {"AXA[B]", "X", "A[B]"},       // back entries that meet
        {"AX[A]", "X", "[A]"},         // a back entry meets the displayed page
        {"[A]XA", "X", "[A]"},         // a forward entry meets it
        {"AXYA[B]XAXAC", "XY", "A[B]AC"},
        {"AXBXA[C]", "X", "ABA[C]"},   // equal pages that do not meet stay apart
        {"AX[B]B", "X", "A[B]"},        // the window moved to the next stop forward before a deletion
        {"XXX[A]XX", "X", "[A]"},
        {"A[B]C", "", "A[B]C"},
        {"AB[X]CD", "X", "AB[X]CD"},   // the displayed page stays until the reader leaves it
    };
    for (const auto &each : cases) {
        const std::unique_ptr<Timeline> timeline = timelineOf(QString::fromLatin1(each.before));
        dropLetters(*timeline, QString::fromLatin1(each.gone));
        EXPECT_EQ(textOf(*timeline), QString::fromLatin1(each.after)) << each.before << " without " << each.gone;
        EXPECT_EQ(timeline->history.currentIsGone(), QString::fromLatin1(each.gone).contains(letterOf(timeline->current)))
            << each.before;
    }
}

TEST(NavigationHistory, OnlyDeletedEntriesLeftMeansNowhereToGo)
{
    const std::unique_ptr<Timeline> timeline = timelineOf(QStringLiteral("XY[A]ZX"));
    ASSERT_TRUE(timeline->history.canGoBack());
    ASSERT_TRUE(timeline->history.canGoForward());
    dropLetters(*timeline, QStringLiteral("XYZ"));
    EXPECT_FALSE(timeline->history.canGoBack());
    EXPECT_FALSE(timeline->history.canGoForward());
    EXPECT_FALSE(timeline->history.goBack(timeline->current));
    EXPECT_FALSE(timeline->history.goForward(timeline->current));
}

// Leaving a deleted displayed page records nothing, and the pages that meet across it merge.
TEST(NavigationHistory, LeavingADeletedDisplayedPage)
{
    const auto afterLeaving = [](const char *before, const std::function<void(Timeline &)> &step) {
        const std::unique_ptr<Timeline> timeline = timelineOf(QString::fromLatin1(before));
        dropLetters(*timeline, QStringLiteral("X"));
        step(*timeline);
        EXPECT_FALSE(timeline->history.currentIsGone());
        return textOf(*timeline);
    };
    const auto back = [](Timeline &timeline) { timeline.current = *timeline.history.goBack(timeline.current); };
    const auto forward = [](Timeline &timeline) { timeline.current = *timeline.history.goForward(timeline.current); };
    const auto navigateTo = [](QChar letter) {
        return [letter](Timeline &timeline) {
            timeline.history.leave(timeline.current, letterID(letter));
            timeline.current = letterID(letter);
        };
    };
    EXPECT_EQ(afterLeaving("TA[X]B", back), QStringLiteral("T[A]B"));
    EXPECT_EQ(afterLeaving("TA[X]A", back), QStringLiteral("T[A]"));
    EXPECT_EQ(afterLeaving("TA[X]B", forward), QStringLiteral("TA[B]"));
    EXPECT_EQ(afterLeaving("TB[X]B", forward), QStringLiteral("T[B]"));
    EXPECT_EQ(afterLeaving("TA[X]B", navigateTo(QLatin1Char('C'))), QStringLiteral("TA[C]B"));
    EXPECT_EQ(afterLeaving("TA[X]B", navigateTo(QLatin1Char('A'))), QStringLiteral("T[A]B"));
    EXPECT_EQ(afterLeaving("TA[X]B", navigateTo(QLatin1Char('B'))), QStringLiteral("TA[B]"));
}

TEST(NavigationHistory, ADisplayedPageThatCameBackIsRecordedAgain)
{
    const std::unique_ptr<Timeline> timeline = timelineOf(QStringLiteral("TA[X]B"));
    dropLetters(*timeline, QStringLiteral("X"));
    timeline->history.currentCameBack();
    timeline->history.leave(timeline->current, letterID(QLatin1Char('C')));
    timeline->current = letterID(QLatin1Char('C'));
    EXPECT_EQ(textOf(*timeline), QStringLiteral("TAX[C]B"));
}

} // namespace
} // namespace qw
