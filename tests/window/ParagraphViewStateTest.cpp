#include "WindowTestSupport.h"

#include "commands/InsertionAtSelection.h"
#include "commands/ParagraphNavigation.h"
#include "items/TextHolder.h"
#include "model/DocumentChanges.h"
#include "model/Note.h"
#include "model/ParagraphItem.h"
#include "window/ContentViewState.h"
#include "window/ParagraphViewState.h"
#include "window/ParagraphViewStateStore.h"
#include "window/WindowContentViewState.h"

#include <limits>

using namespace qw;

namespace {

// Paragraph 1 of the page with sub-paragraph 1.1 and its sub-paragraph 1.1.1, a side note on paragraph 1,
// and the window's state connected to the document.
class ParagraphViewStateTest : public WindowDocumentTest
{
protected:
    void SetUp() override
    {
        WindowDocumentTest::SetUp();
        top = page()->sortedParagraphs().value(0);
        ASSERT_NE(top, nullptr);
        middle = createSubParagraph(top);
        bottom = createSubParagraph(middle);
        note = document->objectContext()->insert<Note>(EntityName::note);
        note->setParagraph(top);
        note->setRelativeWidth(0.25);
        ASSERT_TRUE(delegate.saveDocument(document));
        undoManager.removeAllActions();
        window.setDocument(document);
        window.loadViewState();
        setContentViewStateOf(document, &window);
    }

    std::unique_ptr<ParagraphViewState> stateOf(Paragraph *paragraph, ParagraphViewState *parent = nullptr)
    {
        auto state = std::make_unique<ParagraphViewState>();
        state->setDocument(document);
        state->setParagraph(paragraph);
        state->setParentState(parent);
        state->loadViewState();
        return state;
    }

    Paragraph *top = nullptr;
    Paragraph *middle = nullptr;
    Paragraph *bottom = nullptr;
    Note *note = nullptr;
    ContentViewState window;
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
// from the note.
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

TEST_F(ParagraphViewStateTest, NavigationAndFocus)
{
    std::unique_ptr<ParagraphViewState> state = stateOf(bottom);
    ParagraphNavigation(*state).navigateToParagraph();
    EXPECT_TRUE(state->isDisplayedObject());
    ParagraphNavigation(*state).navigateToPage();
    EXPECT_EQ(document->pageController()->displayedObjectID(), page()->id());
    EXPECT_FALSE(state->isDisplayedObject());
    EXPECT_EQ(window.paragraphDisplayStates().value(top->uuid()), true);

    state->textDidGainFocus();
    EXPECT_EQ(window.focusedParagraphViewState(), state.get());
    state.reset();
    EXPECT_EQ(window.focusedParagraphViewState(), nullptr);
}

// Items go in at the start of the text view's selection (0 without a text view) and have the text view
// rebuild its item views; a movie or PDF that cannot be added is told in an alert, a cancelled choice not.
TEST_F(ParagraphViewStateTest, InsertionsGoToTheSelection)
{
    std::unique_ptr<ParagraphViewState> state = stateOf(top);
    state->requests().setRequiresSubviewsUpdate(false);
    InsertionAtSelection(*state).insertFigure();
    QObject textView;
    state->setTextViewController(&textView, [] { return qint64(3); });
    InsertionAtSelection(*state).insertTable();
    EXPECT_TRUE(state->requests().requiresSubviewsUpdate());
    QList<qint64> locations;
    for (const ParagraphItem *item : TextHolder(top).paragraphItems())
        locations.append(item->characterIndex());
    std::sort(locations.begin(), locations.end());
    EXPECT_EQ(locations, (QList<qint64>{0, 3}));

    QStringList alerts;
    QStringList titles;
    InsertionAtSelection::setFailureAlert([&](const QString &message, const QString &) { alerts.append(message); });
    QString chosen;
    InsertionAtSelection::setFileChooser([&](const InsertionAtSelection::FileChoice &choice) {
        titles.append(choice.title);
        return chosen;
    });
    InsertionAtSelection(*state).insertMovie(); // cancelled
    EXPECT_TRUE(alerts.isEmpty());
    chosen = QStringLiteral("/nonexistent/clip.mp4");
    InsertionAtSelection(*state).insertMovie();
    ParagraphViewState nobody; // neither paragraph nor note
    InsertionAtSelection(nobody).insertPDF();
    EXPECT_EQ(alerts, (QStringList{QStringLiteral("Failure to create a new movie."),
                                   QStringLiteral("Failure to create a new pdf document.")}));
    EXPECT_EQ(titles.value(2), QStringLiteral("PDF Document Selection"));
    InsertionAtSelection::setFailureAlert({});
    InsertionAtSelection::setFileChooser({});
}

} // namespace
