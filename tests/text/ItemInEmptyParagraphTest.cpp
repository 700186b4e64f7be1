#include "HostedParagraphFixture.h"
#include "commands/InsertionAtSelection.h"
#include "items/TextHolder.h"
#include "platform/MainQueue.h"
#include "text/ParagraphItemHostingController.h"
#include "text/ParagraphTextDocument.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace qw::test {
namespace {

// Far more rounds than placing one item takes; an item whose placement never settles uses them all.
constexpr int settlingRoundLimit = 200;

// Runs event-loop rounds until two in a row leave no immediate main-queue work; the rounds it took, or none
// when the work kept coming for `limit` rounds.
std::optional<int> roundsUntilQuiet(int limit)
{
    int quietRounds = 0;
    for (int round = 1; round <= limit; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const bool immediateWorkLeft = MainQueue::pendingCount() > MainQueue::pendingDelayedCount();
        quietRounds = immediateWorkLeft ? 0 : quietRounds + 1;
        if (quietRounds == 2)
            return round;
    }
    return std::nullopt;
}

struct EmptyParagraphInsertion
{
    const char *name;
    ParagraphItemKind kind;
    std::function<void(ParagraphViewState &, Paragraph *)> insert;
};

void PrintTo(const EmptyParagraphInsertion &insertion, std::ostream *out)
{
    *out << insertion.name;
}

class ItemInEmptyParagraphTest : public HostedParagraphFixture,
                                 public ::testing::WithParamInterface<EmptyParagraphInsertion>
{
};

// An item put into a paragraph without text has its placeholder as the text's only character: the line
// holding it must not be pushed below the item, or the item follows its line down, the line moves back up,
// and the placement never comes to rest.
TEST_P(ItemInEmptyParagraphTest, ThePlacementComesToRestAndTheItemStaysPut)
{
    paragraph->setText(AttributedString());
    drainMainQueue();
    ASSERT_EQ(controller->document()->textLength(), 0);

    GetParam().insert(state, paragraph);
    const std::optional<int> rounds = roundsUntilQuiet(settlingRoundLimit);
    ASSERT_TRUE(rounds) << "the main queue was still busy after " << settlingRoundLimit << " rounds";

    const std::vector<ParagraphItemHostingController *> hosts = hosting().hosts(GetParam().kind);
    ASSERT_EQ(hosts.size(), 1u);
    const QRectF settled = hosts.front()->frame();
    EXPECT_EQ(controller->document()->textLength(), 1) << "the placeholder is the only character";

    // Another placement pass finds everything where it is.
    state.requests().setUpdateExclusionPaths(true);
    ASSERT_TRUE(roundsUntilQuiet(settlingRoundLimit));
    EXPECT_EQ(hosts.front()->frame(), settled);
}

INSTANTIATE_TEST_SUITE_P(
    FromTheMenuOrAttached, ItemInEmptyParagraphTest,
    ::testing::Values(
        EmptyParagraphInsertion{"Figure", ParagraphItemKind::figure,
                                [](ParagraphViewState &state, Paragraph *) { InsertionAtSelection(state).insertFigure(); }},
        EmptyParagraphInsertion{"Table", ParagraphItemKind::table,
                                [](ParagraphViewState &state, Paragraph *) { InsertionAtSelection(state).insertTable(); }},
        EmptyParagraphInsertion{"FileReference", ParagraphItemKind::fileReference,
                                [](ParagraphViewState &state, Paragraph *paragraph) {
                                    TextHolder(paragraph).attachFileReference(nullptr, 0);
                                    state.requests().setRequiresSubviewsUpdate(true);
                                }}),
    [](const ::testing::TestParamInfo<EmptyParagraphInsertion> &info) { return std::string(info.param.name); });

} // namespace
} // namespace qw::test
