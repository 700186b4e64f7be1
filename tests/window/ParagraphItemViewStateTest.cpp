#include "WindowTestSupport.h"

#include "model/Figure.h"
#include "model/FileReference.h"
#include "model/PDFObject.h"
#include "platform/UndoManager.h"
#include "window/ContentViewState.h"
#include "window/ParagraphItemViewState.h"
#include "window/ParagraphViewState.h"

using namespace qw;

namespace {

// A host that places frames as the text would, shifted into its margin, and counts registrations.
class FakeItemHost : public QObject, public ParagraphItemHost
{
public:
    QObject *lifetime() override { return this; }
    QRectF minExclusionPathRect() const override { return frame; }
    QRectF updateFrame(const QRectF &proposed) override
    {
        ++placements;
        frame = proposed.translated(5, 0);
        return frame;
    }
    double textWidth() const override { return 0.0; }
    std::optional<double> roomForView() const override { return std::nullopt; }
    ContentViewState *contentViewState() const override { return window; }
    ParagraphViewState *paragraphViewState() const override { return text; }
    ParagraphItemViewState *viewState() const override { return state; }
    void setViewState(ParagraphItemViewState *viewState) override
    {
        ++registrations;
        state = viewState;
        viewState->setHost(this);
    }

    QRectF frame{10, 10, 50, 50};
    int placements = 0;
    int registrations = 0;
    ContentViewState *window = nullptr;
    ParagraphViewState *text = nullptr;
    ParagraphItemViewState *state = nullptr;
};

class ParagraphItemViewStateTest : public WindowDocumentTest
{
protected:
    void SetUp() override
    {
        WindowDocumentTest::SetUp();
        figure = document->objectContext()->insert<Figure>(EntityName::figure);
        figure->setParagraph(page()->sortedParagraphs().value(0));
        window.setDocument(document);
        host.window = &window;
        host.text = &text;
        state.setParagraphItem(figure);
    }

    Figure *figure = nullptr;
    ContentViewState window;
    ParagraphViewState text;
    FakeItemHost host;
    ParagraphItemViewState state;
};

// Without a host nothing is placed or written, yet the exclusion paths are marked stale.
TEST_F(ParagraphItemViewStateTest, UnhostedItemsKeepTheirStoredFrame)
{
    const QSizeF storedSize = figure->size();
    EXPECT_EQ(state.itemFrame(), ParagraphItemViewState::unhostedFrame);
    state.setItemFrame(QRectF(0, 0, 80, 80));
    state.setObjectSize(QSizeF(300, 200));
    EXPECT_TRUE(state.exclusionPathsRequireUpdate());
    EXPECT_EQ(figure->size(), storedSize);
    state.requestExclusionPathUpdate(); // no hosting text: only clears the mark
    EXPECT_FALSE(state.exclusionPathsRequireUpdate());
}

// Hosted, the frame goes through the host and its origin into the item; sizes are stored unscaled (a
// scale of 0 divides by 1); the host is registered once however often it is connected.
TEST_F(ParagraphItemViewStateTest, FramesAndSizesReachTheItem)
{
    host.setViewState(&state);
    state.setHost(&host);
    EXPECT_EQ(host.registrations, 1);
    state.setItemFrame(QRectF(20, 30, 80, 80));
    EXPECT_EQ(state.itemFrame(), QRectF(25, 30, 80, 80));
    EXPECT_EQ(figure->origin(), QPointF(25, 30));

    window.setScaleFactor(2.0);
    state.setObjectSize(QSizeF(300, 200));
    EXPECT_EQ(figure->size(), QSizeF(150, 100));

    // Only the end of a drag places the frame again.
    const int placements = host.placements;
    state.setBeingMoved(true);
    state.setBeingMoved(true);
    EXPECT_EQ(host.placements, placements);
    state.setBeingMoved(false);
    EXPECT_EQ(host.placements, placements + 1);

    // The host gone, the state reads as never hosted.
    ParagraphItemViewState orphan;
    auto shortLived = std::make_unique<FakeItemHost>();
    shortLived->setViewState(&orphan);
    EXPECT_EQ(orphan.host(), shortLived.get());
    shortLived.reset();
    EXPECT_EQ(orphan.host(), nullptr);
    EXPECT_EQ(orphan.itemFrame(), ParagraphItemViewState::unhostedFrame);
}

// Recording where the text placed the view (a frame at the corner where the view already stands) is no
// step of the undo history, which Undo would take for the item's insertion; a move elsewhere is one.
// Where the text places an item is view state, recorded again by every layout (as when a page is shown
// after opening): neither an undo step nor an edit. A move to a new place is both.
TEST_F(ParagraphItemViewStateTest, RecordingThePlacementIsNoUndoStepButAMoveIs)
{
    host.setViewState(&state);
    host.frame = QRectF(40, 70, 50, 50);
    ASSERT_TRUE(document->save().ok());
    undoManager.removeAllActions();
    state.setItemFrame(QRectF(host.frame.topLeft(), QSizeF(50, 60)));
    EXPECT_EQ(figure->origin(), QPointF(45, 70));
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_FALSE(document->isDocumentEdited());

    state.setItemFrame(QRectF(100, 120, 50, 60));
    EXPECT_EQ(figure->origin(), QPointF(105, 120));
    EXPECT_TRUE(undoManager.canUndo());
    EXPECT_TRUE(document->isDocumentEdited());
}

// What a PDF view shows (page, zoom, divider) is remembered with the item, never as an undo step.
TEST_F(ParagraphItemViewStateTest, WhatAPdfViewShowsIsRememberedWithoutAnUndoStep)
{
    auto *pdf = document->objectContext()->insert<PDFObject>(EntityName::pdfObject);
    undoManager.removeAllActions();
    pdf->setPdfPageIndex(3);
    pdf->setPdfScaleFactor(1.5);
    pdf->setPdfAutoscale(true);
    pdf->setPdfDividerPosition(120);
    EXPECT_EQ(pdf->pdfPageIndex(), 3);
    EXPECT_EQ(pdf->pdfDividerPosition(), 120);
    EXPECT_FALSE(undoManager.canUndo());
}

// A changed text flow asks the hosting text for new exclusion paths; the same flow again only writes it.
TEST_F(ParagraphItemViewStateTest, TextFlowChangesRequestExclusionPaths)
{
    host.setViewState(&state);
    text.requests().setUpdateExclusionPaths(false);
    state.setTextFlow(true);
    EXPECT_TRUE(figure->textFlow());
    EXPECT_TRUE(text.requests().updateExclusionPaths());
    text.requests().setUpdateExclusionPaths(false);
    state.setTextFlow(true);
    EXPECT_FALSE(text.requests().updateExclusionPaths());
    state.setLeftAligned(false);
    EXPECT_FALSE(figure->leftAligned());

    // A file reference always flows and is left-aligned.
    auto *reference = document->objectContext()->insert<FileReference>(EntityName::fileReference);
    ParagraphItemViewState referenceState;
    referenceState.setParagraphItem(reference);
    referenceState.loadItemProperties();
    EXPECT_TRUE(referenceState.textFlow());
    EXPECT_TRUE(referenceState.leftAligned());
}

// The focused item is held weakly: another item losing the focus leaves it, its own loss clears it, and
// it is gone with its state or its document.
TEST_F(ParagraphItemViewStateTest, TheFocusedItemIsHeldWeakly)
{
    host.setViewState(&state);
    auto other = std::make_unique<ParagraphItemViewState>();
    state.reportFocus(true);
    EXPECT_EQ(ParagraphItemViewState::focusedParagraphItemViewState(), &state);
    other->reportFocus(false);
    EXPECT_EQ(ParagraphItemViewState::focusedParagraphItemViewState(), &state);
    state.reportFocus(false);
    EXPECT_EQ(ParagraphItemViewState::focusedParagraphItemViewState(), nullptr);

    other->reportFocus(true);
    other.reset();
    EXPECT_EQ(ParagraphItemViewState::focusedParagraphItemViewState(), nullptr);

    state.reportFocus(true);
    closeDocument();
    EXPECT_EQ(ParagraphItemViewState::focusedParagraphItemViewState(), nullptr);
}

} // namespace
