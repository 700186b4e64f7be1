#include "PageViewTestSupport.h"

#include "app/FocusedValueRegistry.h"
#include "model/LinkTarget.h"
#include "platform/text/AttributedString.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphTextMetrics.h"
#include "model/StructurePasteboard.h"
#include "structure/NoteView.h"
#include "structure/ParagraphNoteSeparator.h"
#include "structure/ParagraphTextRow.h"
#include "structure/ParagraphTitleField.h"
#include "window/DisclosureRow.h"
#include "window/ParagraphViewState.h"
#include "window/ParagraphViewStateStore.h"

#include <QTest>

using namespace qw;

namespace {

// The first paragraph with sub-paragraph "1.1" and its sub-paragraph "1.1.1".
class ParagraphViewTest : public PageViewTest
{
protected:
    void SetUp() override
    {
        PageViewTest::SetUp();
        middle = addSubParagraph(first, QStringLiteral("1.1"));
        bottom = addSubParagraph(middle, QStringLiteral("1.1.1"));
    }

    bool storedOpen(const Paragraph *paragraph) const { return window.paragraphDisplayStates().value(paragraph->uuid(), false); }

    Paragraph *middle = nullptr;
    Paragraph *bottom = nullptr;
};

// A paragraph without an entry in the window's table starts closed and builds nothing below its title;
// one whose entry is true starts open with its text and sub-paragraphs.
TEST_F(ParagraphViewTest, OpenFlagComesFromTheWindowAndClosedLevelsAreNotBuilt)
{
    ParagraphView closed(first, paragraphSetup());
    EXPECT_FALSE(closed.isOpen());
    EXPECT_EQ(closed.textRow(), nullptr);
    EXPECT_TRUE(closed.subParagraphViews().isEmpty());

    window.paragraphDisplayStates().insert(first->uuid(), true);
    ParagraphView open(first, paragraphSetup());
    EXPECT_TRUE(open.isOpen());
    ASSERT_NE(open.textRow(), nullptr);
    ASSERT_EQ(open.subParagraphViews().size(), 1);
    EXPECT_EQ(open.subParagraphViews().constFirst()->paragraph(), middle);
    EXPECT_FALSE(open.subParagraphViews().constFirst()->isOpen());
}

// The tap rules of the open arrow, clicked as a user would.
TEST_F(ParagraphViewTest, ArrowTapRules)
{
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        bool somethingSelected;
        bool opens;
        bool opensBelow;
        bool selectsThis;
    };
    const Case cases[] = {
        {"plain tap opens this paragraph only", Qt::NoModifier, false, true, false, false},
        {"Alt-tap opens every level below", Qt::AltModifier, false, true, true, false},
        {"Ctrl-tap selects without opening", Qt::ControlModifier, false, false, false, true},
        {"Ctrl-Alt-tap counts as Ctrl-tap", Qt::ControlModifier | Qt::AltModifier, false, false, false, true},
        {"a tap with a selection only clears it", Qt::NoModifier, true, false, false, false},
        {"an Alt-tap with a selection only clears it", Qt::AltModifier, true, false, false, false},
    };
    for (const Case &c : cases) {
        window.paragraphDisplayStates().clear();
        selection = c.somethingSelected ? QSet<Paragraph *>{bottom} : QSet<Paragraph *>{};
        ParagraphView view(first, paragraphSetup());
        QTest::mouseClick(view.row()->arrow(), Qt::LeftButton, c.modifiers);
        settle();
        EXPECT_EQ(view.isOpen(), c.opens) << c.name;
        EXPECT_EQ(storedOpen(first), c.opens) << c.name;
        EXPECT_EQ(storedOpen(middle), c.opensBelow) << c.name;
        EXPECT_EQ(storedOpen(bottom), c.opensBelow) << c.name;
        EXPECT_EQ(selection, c.selectsThis ? QSet<Paragraph *>{first} : QSet<Paragraph *>{}) << c.name;
    }
}

// Alt-tap on an open paragraph closes every level below, also those whose views were built.
TEST_F(ParagraphViewTest, AltTapClosesEveryLevelBelow)
{
    for (Paragraph *paragraph : {first, middle, bottom})
        window.paragraphDisplayStates().insert(paragraph->uuid(), true);
    ParagraphView view(first, paragraphSetup());
    settle();
    ParagraphView *middleView = view.findView(middle->uuid());
    ASSERT_NE(middleView, nullptr);
    EXPECT_TRUE(middleView->isOpen());
    QTest::mouseClick(view.row()->arrow(), Qt::LeftButton, Qt::AltModifier);
    settle();
    EXPECT_FALSE(view.isOpen());
    EXPECT_FALSE(middleView->isOpen());
    EXPECT_FALSE(storedOpen(bottom));
}

// A sub-paragraph's view state is listed once under its parent's however often the views update; the
// selection frame is drawn at any depth and goes with the selection.
TEST_F(ParagraphViewTest, SubParagraphStatesAndSelectionFrames)
{
    for (Paragraph *paragraph : {first, middle})
        window.paragraphDisplayStates().insert(paragraph->uuid(), true);
    ParagraphView view(first, paragraphSetup());
    for (int round = 0; round < 3; ++round) {
        first->sendObjectDidChange();
        view.refreshNow();
    }
    ASSERT_EQ(view.viewState()->children().size(), 1);
    ParagraphView *bottomView = view.findView(bottom->uuid());
    ASSERT_NE(bottomView, nullptr);
    EXPECT_EQ(view.viewState()->children().constFirst()->children(), QList<ParagraphViewState *>{bottomView->viewState()});

    selection = {bottom};
    bottomView->refreshNow();
    EXPECT_TRUE(bottomView->row()->isSelected());
    EXPECT_FALSE(view.row()->isSelected());
    selection.clear();
    bottomView->refreshNow();
    EXPECT_FALSE(bottomView->row()->isSelected());
}

// Typing into the title writes the paragraph's title with every keystroke; the arrow states the rules.
TEST_F(ParagraphViewTest, TitleFieldWritesTheTitle)
{
    first->setTitle(QStringLiteral("Cells"));
    ParagraphView view(first, paragraphSetup());
    view.titleField()->setFocus();
    view.titleField()->end(false);
    QTest::keyClicks(view.titleField(), QStringLiteral(" and"));
    EXPECT_EQ(first->title(), QStringLiteral("Cells and"));
    EXPECT_EQ(view.row()->arrow()->toolTip().count(QLatin1Char('\n')), 3);
    EXPECT_TRUE(view.row()->arrow()->toolTip().startsWith(QStringLiteral("-\"Tap\" opens and closes the paragraph\n")));
}

// A note added later is shown beside the text; one removed leaves the text alone and the note's state
// without a note. The view follows both by itself.
TEST_F(ParagraphViewTest, NoteComesAndGoes)
{
    window.paragraphDisplayStates().insert(first->uuid(), true);
    ParagraphView view(first, paragraphSetup());
    ASSERT_NE(view.textRow(), nullptr);
    EXPECT_EQ(view.textRow()->noteView(), nullptr);

    Note *note = createNoteForParagraph(first);
    ASSERT_NE(note, nullptr);
    settle();
    ASSERT_NE(view.textRow()->noteView(), nullptr);
    EXPECT_EQ(view.noteViewState()->note(), note);
    ASSERT_NE(view.textRow()->separator(), nullptr);
    EXPECT_EQ(view.textRow()->separator()->cursor().shape(), Qt::SizeHorCursor);

    ASSERT_TRUE(document->objectContext()->deleteObject(note).ok());
    settle();
    EXPECT_EQ(view.textRow()->noteView(), nullptr);
    EXPECT_EQ(view.noteViewState()->note(), nullptr);
}

// The text gives the side column its share while the paragraph has a note and takes the whole width back
// when the note goes (Delete Side Column), without waiting for the page to be shown again.
TEST_F(ParagraphViewTest, TextTakesTheWholeWidthBackWhenItsNoteGoes)
{
    Note *note = createNoteForParagraph(first);
    ASSERT_NE(note, nullptr);
    window.paragraphDisplayStates().insert(first->uuid(), true);
    ParagraphView view(first, paragraphSetup());
    settle();
    ASSERT_NE(view.textRow(), nullptr);
    const double full = view.textRow()->availableWidth();
    ASSERT_LT(view.textRow()->textEdit()->width(), full * 0.8);

    ASSERT_TRUE(document->objectContext()->deleteObject(note).ok());
    document->objectContext()->processPendingChanges();
    settle();
    EXPECT_EQ(view.textRow()->noteView(), nullptr);
    EXPECT_NEAR(view.textRow()->textEdit()->width(), full, 1.0);
}

// Dragging the separator moves width between text and note, is stored when the drag ends, and survives
// saving and reopening the document together with the open flag.
TEST_F(ParagraphViewTest, NoteWidthAndOpenFlagAreStoredAndRestored)
{
    ASSERT_NE(createNoteForParagraph(first), nullptr);
    const QUuid uuid = first->uuid();
    {
        ParagraphView view(first, paragraphSetup());
        QTest::mouseClick(view.row()->arrow(), Qt::LeftButton);
        settle();
        ASSERT_NE(view.textRow(), nullptr);
        const double width = view.textRow()->availableWidth();
        ASSERT_GT(width, 100);
        const double before = view.noteViewState()->relativeNoteWidth();
        view.textRow()->separatorDragChanged(10);
        view.textRow()->separatorDragChanged(30);
        view.textRow()->separatorDragEnded();
        const double after = view.noteViewState()->relativeNoteWidth();
        EXPECT_NEAR(after * width, before * width - 30, 1e-6);
        const std::optional<ParagraphViewStateStore> stored =
            ParagraphViewStateStore::decode(window.windowViewsStates().value(uuid));
        ASSERT_TRUE(stored.has_value());
        EXPECT_NEAR(stored->relativeNoteWidth, after, 1e-9);
    }
    window.storeViewState();
    ASSERT_TRUE(delegate.saveDocument(document));
    closeDocument();
    reopen();
    ContentViewState reopened;
    reopened.setDocument(document);
    reopened.loadViewState();
    setContentViewStateOf(document, &reopened);
    Paragraph *again = page()->sortedParagraphs().value(0);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->uuid(), uuid);
    ViewEnv reopenedEnv{document, &reopened, {}};
    ParagraphView view(again, ParagraphViewSetup::forWindow(reopenedEnv, Binding<QSet<Paragraph *>>::constant({}), nullptr));
    EXPECT_TRUE(view.isOpen());
    const std::optional<ParagraphViewStateStore> stored =
        ParagraphViewStateStore::decode(reopened.windowViewsStates().value(uuid));
    ASSERT_TRUE(stored.has_value());
    EXPECT_NEAR(view.noteViewState()->relativeNoteWidth(), stored->relativeNoteWidth, 1e-9);
    EXPECT_LT(stored->relativeNoteWidth, ParagraphViewState::defaultRelativeNoteWidth);
    setContentViewStateOf(document, nullptr);
}

// A side column added while its paragraph is shown keeps, with the next save, the width it is shown
// with, and the width it is dragged to: the document then opens it as it was left.
TEST_F(ParagraphViewTest, NoteAddedWhileShownStoresItsWidth)
{
    window.paragraphDisplayStates().insert(first->uuid(), true);
    ParagraphView view(first, paragraphSetup());
    ASSERT_NE(view.textRow(), nullptr);
    Note *note = createNoteForParagraph(first);
    ASSERT_NE(note, nullptr);
    view.refreshNow();
    ASSERT_NE(view.textRow()->noteView(), nullptr);

    window.storeViewState();
    EXPECT_NEAR(note->relativeWidth(), view.noteViewState()->relativeNoteWidth(), 1e-9);

    view.textRow()->separatorDragChanged(-40);
    view.textRow()->separatorDragEnded();
    window.storeViewState();
    EXPECT_NEAR(note->relativeWidth(), view.noteViewState()->relativeNoteWidth(), 1e-9);
    EXPECT_GT(note->relativeWidth(), ParagraphViewState::defaultRelativeNoteWidth);
}

// An anchor followed to a paragraph without a side note is taken over from the paragraph and puts the
// insertion point at the anchor.
TEST_F(ParagraphViewTest, FollowedAnchorIsRevealedWithoutASideNote)
{
    first->setText(AttributedString(QStringLiteral("One two three four five")));
    LinkTarget *anchor = createLinkTarget(first, 8, QStringLiteral("three"));
    ASSERT_NE(anchor, nullptr);
    first->setFocusedLinkTarget(anchor);
    window.paragraphDisplayStates().insert(first->uuid(), true);
    ParagraphView view(first, paragraphSetup());
    settle();
    EXPECT_EQ(first->focusedLinkTarget(), nullptr);
    ASSERT_NE(view.textRow(), nullptr);
    EXPECT_EQ(view.textRow()->textEdit()->textCursor().position(), 8);
}

// Scrolling a paragraph away stores its note width and clears the window's search-hit mark in its text or
// note; the mark of another paragraph stays.
TEST_F(ParagraphViewTest, DisappearingClearsHighlights)
{
    Note *note = createNoteForParagraph(first);
    const QList<std::pair<ParagraphProtocol *, bool>> cases = {{first, true}, {note, true}, {bottom, false}};
    for (const auto &[holder, cleared] : cases) {
        window.setFoundRange(*holder, TextRange{0, 2});
        {
            ParagraphView view(first, paragraphSetup());
            view.noteViewState()->setRelativeNoteWidth(0.5);
        }
        EXPECT_EQ(window.foundRangeIn(holder).has_value(), !cleared) << (holder == note ? "note" : "paragraph");
    }
    EXPECT_TRUE(window.windowViewsStates().contains(first->uuid()));
}

// The window's geometry reaches the paragraph's text through the window's own state: a zoom rescales the
// text at once, a narrower page area has the text measured again at the new width.
TEST_F(ParagraphViewTest, WindowGeometryReachesTheText)
{
    window.paragraphDisplayStates().insert(first->uuid(), true);
    ParagraphView view(first, paragraphSetup());
    ASSERT_NE(view.textRow(), nullptr);
    ParagraphTextController *text = view.textRow()->textEdit()->controller();
    ASSERT_NE(text, nullptr);
    const struct
    {
        double scale;
    } zooms[] = {{2.0}, {0.5}, {1.0}};
    for (const auto &zoom : zooms) {
        window.setScaleFactor(zoom.scale);
        EXPECT_DOUBLE_EQ(text->metrics().scaleFactor(), zoom.scale);
    }

    settle();
    const double measured = view.viewState()->textViewSize().width();
    ASSERT_GT(measured, 300);
    document->setContentWidth(pageAreaWidth - 200);
    window.setContentSize({pageAreaWidth - 200, 500});
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.viewState()->textViewSize().width() < measured; }, 5000));
    EXPECT_NEAR(measured - view.viewState()->textViewSize().width(), 200, 1.0);
}

// The editor's own write-back reaches the paragraph without the view that hosts the editor being
// refreshed: the editor already shows the text. A change made elsewhere still refreshes it.
TEST_F(ParagraphViewTest, TheEditorsWriteBackIsNotEchoedToItsView)
{
    window.paragraphDisplayStates().insert(first->uuid(), true);
    ParagraphView view(first, paragraphSetup());
    ASSERT_NE(view.textRow(), nullptr);
    ParagraphTextEdit *editor = view.textRow()->textEdit();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("xyz"));
    settle();
    ASSERT_FALSE(view.isRefreshPending());

    editor->controller()->commitEditing();
    EXPECT_TRUE(first->text()->string().contains(QStringLiteral("xyz")));
    EXPECT_FALSE(view.isRefreshPending());

    first->setTitle(QStringLiteral("Elsewhere"));
    EXPECT_TRUE(view.isRefreshPending());
}

} // namespace
