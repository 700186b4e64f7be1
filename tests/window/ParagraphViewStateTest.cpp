#include "ParagraphStateDocumentTest.h"

#include "model/DocumentChanges.h"
#include "model/Note.h"
#include "window/ContentViewState.h"
#include "window/ParagraphViewState.h"
#include "window/ParagraphViewStateStore.h"
#include "window/WindowContentViewState.h"

#include <limits>

using namespace qw;

namespace {

class ParagraphViewStateTest : public ParagraphStateDocumentTest
{
};

// A raised request is announced at once through the requests, with the request readable, and leaves the
// view state's own announcement alone; lowering a request tells nobody; a re-measure request asks the
// paragraph view to refresh only while a redraw is pending.
TEST_F(ParagraphViewStateTest, RequestsAnnounceAtOnceAndOnlyWhenRaised)
{
    ParagraphViewState state;
    ParagraphViewRequests &requests = state.requests();
    EXPECT_TRUE(requests.requiresSubviewsUpdate());
    EXPECT_TRUE(requests.updateExclusionPaths());
    EXPECT_TRUE(requests.requiresContentSizeRefresh());
    EXPECT_FALSE(requests.requiresRedraw());
    int raised = 0;
    int refreshes = 0;
    int stateChanges = 0;
    bool requestReadable = true;
    QObject::connect(&requests, &ParagraphViewRequests::raised, [&] {
        ++raised;
        requestReadable = requestReadable && requests.updateExclusionPaths();
    });
    QObject::connect(&requests, &ParagraphViewRequests::viewRefreshRequested, [&] { ++refreshes; });
    QObject::connect(&state, &ParagraphViewState::objectDidChange, [&] { ++stateChanges; });

    requests.setRequiresSubviewsUpdate(false);
    requests.setUpdateExclusionPaths(false);
    requests.setRequiresRightAlignedViewReposition(false);
    requests.setRequiresContentSizeRefresh(true); // no redraw pending
    test::drainMainQueue();
    EXPECT_EQ(raised + refreshes + stateChanges, 0);

    requests.requestExclusionPathsUpdate();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(stateChanges, 0) << "a request does not rebuild the paragraph view";
    requests.setUpdateExclusionPaths(false);

    state.toggleTextLines();
    EXPECT_FALSE(state.textLines());
    EXPECT_EQ(stateChanges, 1);
    EXPECT_TRUE(requests.requiresRedraw());
    requests.setRequiresContentSizeRefresh(false); // a redraw is pending: asks, whatever the value
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(requestReadable);
}

// Opening records the flag in the window (closing a paragraph without an entry records nothing); a new
// state of the same paragraph reads it back, and the note's width comes from the window's record, else
// from the note, which then needs no record.
TEST_F(ParagraphViewStateTest, OpenFlagsAndNoteWidthsComeBack)
{
    std::unique_ptr<ParagraphViewState> state = stateOf(middle);
    EXPECT_FALSE(state->isDisplayed());
    window.paragraphDisplayStates().remove(middle->uuid());
    state->setDisplayed(false);
    EXPECT_FALSE(window.paragraphDisplayStates().contains(middle->uuid()));
    state->setDisplayed(true);
    EXPECT_EQ(window.paragraphDisplayStates().value(middle->uuid()), true);
    // A new state of the paragraph (its view shown again) starts from the window's flag, not the stored one.
    EXPECT_TRUE(stateOf(middle)->isDisplayed());
    EXPECT_EQ(window.paragraphDisplayStates().value(middle->uuid()), true);

    std::unique_ptr<ParagraphViewState> topState = stateOf(top);
    EXPECT_DOUBLE_EQ(topState->relativeNoteWidth(), 0.25);
    ParagraphViewState noteState;
    noteState.setDocument(document);
    noteState.setNote(note);
    topState->setNoteViewState(&noteState);
    // The width the note holds itself needs no record.
    window.storeViewState();
    EXPECT_FALSE(window.windowViewsStates().contains(top->uuid()));
    topState->setRelativeNoteWidth(0.4);
    EXPECT_DOUBLE_EQ(noteState.relativeNoteWidth(), 0.4);

    // Storing the document's view states writes the record; the note takes the width as view state.
    window.storeViewState();
    EXPECT_EQ(ParagraphViewStateStore::decode(window.windowViewsStates().value(top->uuid()))->relativeNoteWidth, 0.4);
    EXPECT_DOUBLE_EQ(note->relativeWidth(), 0.4);
    EXPECT_DOUBLE_EQ(stateOf(top)->relativeNoteWidth(), 0.4);
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_FALSE(document->isDocumentEdited());

    // A damaged record leaves the width as it was, without falling back on the note.
    window.windowViewsStates().insert(top->uuid(), QByteArray("{not json"));
    ParagraphViewState later;
    later.setDocument(document);
    later.setParagraph(top);
    later.setRelativeNoteWidth(0.6);
    later.loadViewState();
    EXPECT_DOUBLE_EQ(later.relativeNoteWidth(), 0.6);
}

// A note width from a damaged or hostile document (beyond the paragraph's width, below nothing, infinite)
// leaves the text its default share instead of taking the whole width from it; 0, a hidden column, is kept.
TEST_F(ParagraphViewStateTest, ImpossibleStoredNoteWidthsAreNotTaken)
{
    for (const double stored : {1.0, 5.0, -0.5, std::numeric_limits<double>::infinity()}) {
        note->setRelativeWidth(stored);
        EXPECT_DOUBLE_EQ(stateOf(top)->relativeNoteWidth(), ParagraphViewState::defaultRelativeNoteWidth) << stored;
    }
    note->setRelativeWidth(0.0);
    EXPECT_DOUBLE_EQ(stateOf(top)->relativeNoteWidth(), 0.0);
}

// The text-line switch reaches the paragraph when the view states are stored, as view state.
TEST_F(ParagraphViewStateTest, TextLinesAreStoredWithoutAnUndoStep)
{
    std::unique_ptr<ParagraphViewState> state = stateOf(top);
    const bool before = top->textLines();
    EXPECT_EQ(state->textLines(), before);
    state->toggleTextLines();
    EXPECT_EQ(top->textLines(), before);
    emit DocumentChanges::of(document->objectContext())->storeViewState();
    EXPECT_EQ(top->textLines(), !before);
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_FALSE(document->isDocumentEdited());
}

// A child is listed once however often it is attached, leaves its parent when it goes, and whole subtrees
// open and close through the states shown and through the model for paragraphs without a state.
TEST_F(ParagraphViewStateTest, StateTreesFollowTheirViews)
{
    std::unique_ptr<ParagraphViewState> topState = stateOf(top);
    auto middleState = stateOf(middle, topState.get());
    middleState->setParentState(topState.get());
    EXPECT_EQ(topState->children(), (QList<ParagraphViewState *>{middleState.get()}));

    topState->openWithSubparagraphs();
    EXPECT_TRUE(middleState->isDisplayed());
    EXPECT_EQ(window.paragraphDisplayStates().value(bottom->uuid()), true); // no state of its own
    EXPECT_FALSE(topState->isDisplayed());                                  // the paragraph itself stays
    topState->closeWithSubparagraphs();
    EXPECT_FALSE(middleState->isDisplayed());
    EXPECT_EQ(window.paragraphDisplayStates().value(bottom->uuid(), true), false);

    middleState.reset();
    EXPECT_TRUE(topState->children().isEmpty());

    // Opening the parents of 1.1.1 opens the state above it and marks every ancestor.
    middleState = stateOf(middle, topState.get());
    auto bottomState = stateOf(bottom, middleState.get());
    bottomState->openParentParagraphs();
    EXPECT_TRUE(bottomState->isDisplayed());
    EXPECT_TRUE(middleState->isDisplayed());
    EXPECT_FALSE(topState->isDisplayed());
    EXPECT_EQ(window.paragraphDisplayStates().value(top->uuid()), true);
}

// The focused paragraph's state is the window's until it goes.
TEST_F(ParagraphViewStateTest, FocusFollowsTheState)
{
    std::unique_ptr<ParagraphViewState> state = stateOf(bottom);
    state->textDidGainFocus();
    EXPECT_EQ(window.focusedParagraphViewState(), state.get());
    state.reset();
    EXPECT_EQ(window.focusedParagraphViewState(), nullptr);
}

} // namespace
