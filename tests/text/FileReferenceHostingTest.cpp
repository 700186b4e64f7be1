#include "HostedParagraphFixture.h"
#include "items/TextHolder.h"
#include "model/FileReference.h"
#include "model/ModelFixture.h"
#include "model/Paragraph.h"
#include "support/MainQueueDrain.h"
#include "text/FileReferencePlacement.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphItemHostingController.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "window/ParagraphItemViewState.h"
#include "window/ParagraphViewState.h"

#include <QTextCursor>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// The inline placement: the room the text keeps, the on-screen clamp and the move onto the anchor cell.
TEST(FileReferencePlacementTest, RoomClampAndAnchor)
{
    EXPECT_EQ(FileReferencePlacement::exclusionRect(QRectF(5, 7, 100, 30)), QRectF(0, 7, 120, 33));
    EXPECT_EQ(FileReferencePlacement::exclusionRect(QRectF(30, -4, 100, 30)), QRectF(20, 0, 120, 33));

    const struct { QRectF proposed; double right; QRectF expected; } clamps[] = {
        {{-12, -3, 80, 32}, 1440, {0, 0, 80, 32}},
        {{1430, 10, 80, 32}, 1440, {1420, 10, 80, 32}},
        {{1415, 10, 80, 32}, 1440, {1415, 10, 80, 32}},
        {{995, 10, 80, 32}, 1000, {980, 10, 80, 32}},
    };
    for (const auto &c : clamps)
        EXPECT_EQ(FileReferencePlacement::clampedFrame(c.proposed, c.right), c.expected);

    const QRectF frame(100, 40, 100, 30);
    EXPECT_EQ(FileReferencePlacement::frameOnAnchor(frame, QRectF(110, 48, 120, 33)), QRectF(120, 48, 100, 30));
    EXPECT_EQ(FileReferencePlacement::frameOnAnchor(frame, QRectF(90.4, 40.3, 120, 33)), std::nullopt);
    EXPECT_EQ(FileReferencePlacement::frameOnAnchor(frame, QRectF(90.5, 40, 120, 33)), QRectF(100.5, 40, 100, 30));
    EXPECT_EQ(FileReferencePlacement::frameOnAnchor(QRectF(120, 48, 100, 30), QRectF(110, 48, 120, 33)), std::nullopt);
    // A cell still of the view's old size moves the view but never resizes it.
    EXPECT_EQ(FileReferencePlacement::frameOnAnchor(frame, QRectF(110, 48, 60, 20)), QRectF(120, 48, 100, 30));
}

// A file reference in the text of a paragraph, hosted as the paragraph's text view hosts it.
class FileReferenceHostingTest : public HostedParagraphFixture
{
protected:
    void SetUp() override
    {
        HostedParagraphFixture::SetUp();
        TextHolder(paragraph).attachFileReference(nullptr, 5);
        state.requests().setRequiresSubviewsUpdate(true);
        drainMainQueue();
        drainMainQueue();
        host = controller->itemHosting().hosts().front();
    }

    QRectF roomOfPlaceholder() const
    {
        const std::vector<PlaceholderPosition> anchors = controller->itemHosting().paragraphItemAnchors();
        return anchors.empty() ? QRectF() : controller->itemHosting().placeholderRects(anchors.front().location).first;
    }

    ParagraphItemHostingController *host = nullptr;
};

// Text typed before the placeholder moves its room along the line, and the view follows it after the
// layout; the exchange settles (a second alignment with the same room changes nothing).
TEST_F(FileReferenceHostingTest, TheViewFollowsItsPlaceholdersRoom)
{
    ASSERT_TRUE(host->viewState());
    const QRectF before = roomOfPlaceholder();
    EXPECT_EQ(host->exclusionRect().topLeft(), before.topLeft());

    QTextCursor cursor(controller->document());
    cursor.insertText(QStringLiteral("Well, "));
    // Asking for the room lays the text out, as drawing it would; the alignment follows one event later.
    const QRectF after = roomOfPlaceholder();
    drainMainQueue();
    drainMainQueue();
    EXPECT_GT(after.x(), before.x());
    EXPECT_EQ(host->exclusionRect().topLeft(), after.topLeft()) << "the view stands on the room's new place";
    EXPECT_EQ(host->exclusionRect().size(), after.size());

    const QRectF settled = host->frame();
    state.requests().setUpdateExclusionPaths(false);
    host->alignToAnchorLine(after, QRectF());
    EXPECT_EQ(host->frame(), settled);
    EXPECT_FALSE(state.requests().updateExclusionPaths()) << "no further layout once view and room agree";
}

// Aligning moves the frame onto the cell and asks the paragraph for new exclusion paths (which measure its
// height again); while the view is dragged it follows the pointer, and a frame stays on screen even then.
TEST_F(FileReferenceHostingTest, AlignmentAndDragging)
{
    ParagraphItemViewState *viewState = host->viewState();
    ASSERT_TRUE(viewState);
    host->setMinExclusionPathRect(QRectF(100, 40, 100, 30));
    state.requests().setUpdateExclusionPaths(false);
    host->alignToAnchorLine(QRectF(110, 48, 120, 33), QRectF());
    EXPECT_EQ(host->frame(), QRectF(120, 48, 100, 30));
    EXPECT_TRUE(state.requests().updateExclusionPaths());
    EXPECT_EQ(host->view()->geometry(), QRect(120, 48, 100, 30)) << "the view moves at once";

    viewState->setBeingMoved(true);
    host->alignToAnchorLine(QRectF(300, 100, 120, 33), QRectF());
    EXPECT_EQ(host->frame(), QRectF(120, 48, 100, 30)) << "a dragged view does not follow the text";
    EXPECT_EQ(host->updateFrame(QRectF(-12, -3, 100, 30)), QRectF(0, 0, 100, 30));
}

} // namespace
} // namespace qw::test
