#include "HostedParagraphFixture.h"
#include "items/TextHolder.h"
#include "media/ItemDrag.h"
#include "model/Figure.h"
#include "model/settings/DocumentDefaults.h"
#include "model/FileReference.h"
#include "text/ExclusionTextLayout.h"
#include "model/ModelFixture.h"
#include "model/Paragraph.h"
#include "support/MainQueueDrain.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphItemHostingController.h"
#include "text/ParagraphItemPlacement.h"
#include "text/ParagraphItemViewFactory.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "text/PlaceholderMarks.h"
#include "text/PlainItemView.h"
#include "text/TextScaling.h"
#include "window/ParagraphItemViewState.h"
#include "window/ParagraphViewState.h"
#include "platform/UndoManager.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

constexpr QChar placeholderCharacter(QChar::ObjectReplacementCharacter);

class ParagraphItemHostingTest : public HostedParagraphFixture
{
protected:
    Figure *attachFigure(qint64 index)
    {
        undoManager.beginUndoGrouping();
        Figure *figure = TextHolder(paragraph).attachFigure(nullptr, index);
        undoManager.endUndoGrouping();
        undoManager.setActionName(QStringLiteral("New Figure"));
        state.requests().setRequiresSubviewsUpdate(true);
        drainMainQueue();
        return figure;
    }

    QString shownText() const { return controller->document()->toPlainText(); }
    QString storedText() const { return paragraph->text().value_or(AttributedString()).string(); }
};

TEST_F(ParagraphItemHostingTest, ANewItemGetsAPlaceholderAHostedPlainViewAndExclusionRectangle)
{
    Figure *figure = attachFigure(5);
    ASSERT_TRUE(figure);
    ASSERT_EQ(hosting().hosts().size(), 1u);
    ParagraphItemHostingController *host = hosting().hosts().front();
    EXPECT_EQ(host->item(), figure);
    EXPECT_EQ(shownText().indexOf(placeholderCharacter), 5);
    EXPECT_EQ(storedText().indexOf(placeholderCharacter), 5) << "the placeholder reaches the stored text";
    EXPECT_EQ(figure->characterIndex(), 5);
    EXPECT_TRUE(hosting().containsItemPlaceholder(figure->id()));

    auto *plain = qobject_cast<PlainItemView *>(host->view());
    ASSERT_TRUE(plain) << "a kind without a registered view gets the plain one";
    EXPECT_EQ(plain->parentWidget(), view->viewport());
    EXPECT_EQ(plain->viewState()->host(), host) << "the view's state is registered with its host";

    // Placed below the placeholder's line, at the stored x and size.
    const QRectF line = controller->document()->exclusionLayout()->boundingRectForRange(5, 6);
    EXPECT_EQ(host->frame().x(), 50.0);
    EXPECT_EQ(host->frame().size(), QSizeF(200, 150));
    EXPECT_GT(host->frame().y(), line.bottom());
    EXPECT_EQ(plain->geometry(), host->frame().toRect());
    EXPECT_EQ(controller->document()->exclusionLayout()->exclusionRects(), QList<QRectF>{host->exclusionRect()});
    EXPECT_FALSE(undoManager.undoActionName() == QStringLiteral("Typing")) << "placing the placeholder is no typing";
    EXPECT_EQ(view->characterRect(5).width(), 5.0) << "the item's pin takes a narrow slot in the line";
}

TEST_F(ParagraphItemHostingTest, ARegisteredMakerBuildsTheViewWithItsContext)
{
    ParagraphItemViewContext seen;
    ParagraphItemViewFactory::registerMaker(ParagraphItemKind::figure,
                                            [&seen](const ParagraphItemViewContext &context, QWidget *parent) {
                                                seen = context;
                                                return new QLabel(QStringLiteral("figure"), parent);
                                            });
    Figure *figure = attachFigure(0);
    ParagraphItemViewFactory::registerMaker(ParagraphItemKind::figure, {});
    ASSERT_EQ(hosting().hosts().size(), 1u);
    EXPECT_TRUE(qobject_cast<QLabel *>(hosting().hosts().front()->view()));
    EXPECT_EQ(seen.item, figure);
    EXPECT_EQ(seen.host, hosting().hosts().front());
    EXPECT_EQ(seen.viewControllerIdentifier, hosting().hosts().front()->identifier());
}

TEST_F(ParagraphItemHostingTest, CharacterIndicesFollowEditsAndUndo)
{
    Figure *figure = attachFigure(5);
    struct Case
    {
        const char *name;
        std::function<void(QTextCursor &)> edit;
        qint64 expected;
    };
    const std::vector<Case> cases{
        {"typing before", [](QTextCursor &c) { c.setPosition(0); c.insertText(QStringLiteral("Oh, ")); }, 9},
        {"typing after", [](QTextCursor &c) { c.movePosition(QTextCursor::End); c.insertText(QStringLiteral("!")); }, 9},
        {"deleting before", [](QTextCursor &c) { c.setPosition(0); c.setPosition(4, QTextCursor::KeepAnchor); c.removeSelectedText(); }, 5},
        {"a new paragraph before", [](QTextCursor &c) { c.setPosition(0); c.insertText(QStringLiteral("\n")); }, 6},
    };
    for (const Case &step : cases) {
        QTextCursor cursor(controller->document());
        step.edit(cursor);
        controller->itemHosting().syncItemCharacterIndices();
        EXPECT_EQ(figure->characterIndex(), step.expected) << step.name;
    }

    // Typing in the editor, undone and redone.
    controller->commitEditing();
    undoManager.removeAllActions();
    QTextCursor start = view->textCursor();
    start.setPosition(0);
    view->setTextCursor(start);
    view->insertPlainText(QStringLiteral("Well, "));
    controller->commitEditing();
    ASSERT_TRUE(undoManager.undo());
    controller->itemHosting().syncItemCharacterIndices();
    EXPECT_EQ(figure->characterIndex(), 6);
    ASSERT_TRUE(undoManager.redo());
    controller->itemHosting().syncItemCharacterIndices();
    EXPECT_EQ(figure->characterIndex(), 12);
}

TEST_F(ParagraphItemHostingTest, UndoingAnAttachRemovesViewAndPlaceholderAndRedoBringsThemBack)
{
    Figure *figure = attachFigure(5);
    const QUuid id = figure->id();
    ASSERT_TRUE(undoManager.undo());
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    EXPECT_TRUE(hosting().hosts().empty());
    EXPECT_EQ(shownText(), QStringLiteral("Hello world")) << "no orphan placeholder";
    EXPECT_FALSE(hosting().containsItemPlaceholder(id));
    ASSERT_TRUE(undoManager.redo());
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    ASSERT_EQ(hosting().hosts().size(), 1u);
    EXPECT_EQ(shownText().indexOf(placeholderCharacter), 5);
}

TEST_F(ParagraphItemHostingTest, UndoingTypingFromBeforeAPlaceholderKeepsThePlaceholder)
{
    QTextCursor start = view->textCursor();
    start.setPosition(0);
    view->setTextCursor(start);
    view->insertPlainText(QStringLiteral("Hi "));
    Figure *figure = nullptr;
    {
        const UndoRegistrationDisabler notTheTopStep(&undoManager);
        figure = TextHolder(paragraph).attachFigure(nullptr, 8);
    }
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    ASSERT_EQ(shownText().indexOf(placeholderCharacter), 8);
    ASSERT_TRUE(undoManager.undo()); // the typing, whose text had no placeholder yet
    drainMainQueue();
    EXPECT_EQ(shownText().count(placeholderCharacter), 1) << qPrintable(shownText());
    EXPECT_TRUE(hosting().containsItemPlaceholder(figure->id()));
    EXPECT_EQ(storedText().count(placeholderCharacter), 1);
}

TEST_F(ParagraphItemHostingTest, AnUndoneDeletionBringsThePlaceholderBackWhereItLastStood)
{
    Figure *figure = attachFigure(5);
    QTextCursor start = view->textCursor();
    start.setPosition(0);
    view->setTextCursor(start);
    view->insertPlainText(QStringLiteral("Oh, "));
    controller->commitEditing();
    ASSERT_EQ(figure->characterIndex(), 9) << "the write-back writes the index with the text";
    undoManager.beginUndoGrouping();
    ASSERT_TRUE(context->deleteObject(figure).ok());
    undoManager.endUndoGrouping();
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    ASSERT_EQ(shownText(), QStringLiteral("Oh, Hello world"));
    ASSERT_TRUE(undoManager.undo());
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    EXPECT_EQ(shownText().indexOf(placeholderCharacter), 9);
}

TEST_F(ParagraphItemHostingTest, OneItemCutAndAnotherAddedIsSeenByIdentity)
{
    Figure *first = attachFigure(5);
    ASSERT_TRUE(context->deleteObject(first).ok());
    Figure *second = TextHolder(paragraph).attachFigure(nullptr, 0);
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    ASSERT_EQ(hosting().hosts().size(), 1u);
    EXPECT_EQ(hosting().hosts().front()->item(), second);
    EXPECT_EQ(shownText().count(placeholderCharacter), 1);
    EXPECT_EQ(hosting().paragraphItemAnchors(),
              (std::vector<PlaceholderPosition>{{second->id(), 0}}));
}

// The hosts are found by their items' ids through an index kept as views come and go: deleted (before and
// after the pass that drops the view), brought back by an undo (a new view), and two items a damaged store
// gave the same id (the first host listed whose item lives answers, as a look at every host did).
TEST_F(ParagraphItemHostingTest, HostsAreFoundByTheirItemsIdsAsViewsComeAndGo)
{
    TextHolder holder(paragraph);
    Figure *first = holder.attachFigure(nullptr, 1);
    Figure *second = holder.attachFigure(nullptr, 3);
    Figure *third = holder.attachFigure(nullptr, 5);
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    const auto hostedItemOf = [this](const ParagraphItem *item) {
        const ParagraphItemHostingController *host = hosting().hostFor(item->id());
        return host ? host->item() : nullptr;
    };
    for (Figure *figure : {first, second, third})
        EXPECT_EQ(hostedItemOf(figure), figure);

    undoManager.beginUndoGrouping();
    ASSERT_TRUE(context->deleteObject(second).ok());
    undoManager.endUndoGrouping();
    EXPECT_EQ(hosting().hostFor(second->id()), nullptr) << "deleted, its view not dropped yet";
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    EXPECT_EQ(hosting().hosts().size(), 2u);
    EXPECT_EQ(hosting().hostFor(second->id()), nullptr);
    EXPECT_EQ(hostedItemOf(first), first);
    EXPECT_EQ(hostedItemOf(third), third);

    ASSERT_TRUE(undoManager.undo());
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    EXPECT_EQ(hosting().hosts().size(), 3u);
    EXPECT_EQ(hostedItemOf(second), second) << "the view built again is found";

    const QUuid sharedId = first->id();
    FileReference *sameId = holder.attachFileReference(nullptr, 7);
    sameId->setPrimitiveValue(QStringLiteral("id"), sharedId);
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    ASSERT_EQ(hosting().hosts().size(), 4u);
    EXPECT_EQ(hostedItemOf(first), first) << "figures are listed before file references";
    ASSERT_TRUE(context->deleteObject(first).ok());
    const ParagraphItemHostingController *host = hosting().hostFor(sharedId);
    EXPECT_EQ(host ? host->item() : nullptr, sameId);
}

// Realigning the items under their lines shapes no line for an item placed below it: shaping a line
// measures every placeholder in it, and a line of many items was shaped again for each of them.
TEST_F(ParagraphItemHostingTest, AligningItemsBelowTheirLinesMeasuresNoPlaceholder)
{
    class CountingMarks : public PlaceholderMarks
    {
    public:
        using PlaceholderMarks::PlaceholderMarks;
        QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override
        {
            ++measured;
            return PlaceholderMarks::intrinsicSize(document, position, format);
        }
        int measured = 0;
    };
    CountingMarks *marks = new CountingMarks(*controller);
    TextHolder holder(paragraph);
    for (int index = 0; index < 12; ++index)
        holder.attachFigure(nullptr, 5);
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    ASSERT_EQ(hosting().hosts().size(), 12u);
    ASSERT_GT(marks->measured, 0) << "the layout measures the placeholders through the counting marks";
    controller->document()->exclusionLayout()->documentSize();
    marks->measured = 0;
    hosting().alignHostsToAnchorLines();
    EXPECT_EQ(marks->measured, 0);
}

TEST_F(ParagraphItemHostingTest, AFileReferenceStandsInlineInTheRoomOfItsPlaceholder)
{
    FileReference *reference = TextHolder(paragraph).attachFileReference(nullptr, 5);
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    drainMainQueue();
    ASSERT_EQ(hosting().hosts().size(), 1u);
    ParagraphItemHostingController *host = hosting().hosts().front();
    EXPECT_TRUE(controller->document()->exclusionLayout()->exclusionRects().isEmpty())
        << "a file reference makes no room around itself";
    const QRectF room = view->characterRect(5);
    EXPECT_EQ(room.width(), host->exclusionRect().width());
    EXPECT_EQ(host->exclusionRect().x(), room.x()) << "the view sits on its placeholder's room";

    // A larger view makes a larger room.
    host->updateFrame(QRectF(host->frame().topLeft(), QSizeF(60, 20)));
    drainMainQueue();
    drainMainQueue();
    EXPECT_EQ(view->characterRect(5).width(), 80.0);
    EXPECT_EQ(reference->characterIndex(), 5);
}

TEST_F(ParagraphItemHostingTest, RightAlignedItemsFollowTheTextsRightEdge)
{
    Figure *figure = attachFigure(0);
    ParagraphItemHostingController *host = hosting().hosts().front();
    figure->setTextFlow(true);
    figure->setLeftAligned(false);
    host->setMinExclusionPathRect(QRectF(50, 60, 200, 150));
    view->resize(700, 400);
    state.requests().setRequiresRightAlignedViewReposition(true);
    drainMainQueue();
    const double margin = 2 * ParagraphItemPlacement::placedFrameWidth(controller->owningDocument());
    // (Its top follows the anchor line, as every item's.)
    EXPECT_EQ(host->frame().x(), view->viewport()->width() - 200 - margin);
    EXPECT_EQ(host->frame().size(), QSizeF(200, 150));
    EXPECT_EQ(controller->document()->exclusionLayout()->exclusionRects(), QList<QRectF>{host->exclusionRect()});
    EXPECT_FALSE(state.requests().requiresRightAlignedViewReposition());
}

TEST_F(ParagraphItemHostingTest, TheExclusionFrameIsTheDocumentsItemFrameWidthAndNoneWithoutSettings)
{
    attachFigure(0);
    ParagraphItemHostingController *host = hosting().hosts().front();
    ASSERT_TRUE(host->viewState());
    host->viewState()->setTextFlow(true);
    host->setMinExclusionPathRect(QRectF(50, 100, 200, 150));
    EXPECT_EQ(host->exclusionRect(), QRectF(40, 100, 220, 160)) << "a document without settings frames nothing";

    DocumentDefaults defaults;
    defaults.setObjectContext(context.get());
    defaults.loadDocumentProperties();
    document->setDocumentDefaults(&defaults);
    for (const auto &[width, expected] : {std::pair{4.0, QRectF(40, 96, 220, 160)}, {15.0, QRectF(35, 85, 230, 180)}}) {
        defaults.setParagraphItemFrameWidth(width);
        EXPECT_EQ(host->exclusionRect(), expected) << width;
    }
    document->setDocumentDefaults(nullptr);
}

TEST_F(ParagraphItemHostingTest, ItemsWithTheSameFrameCascade)
{
    TextHolder holder(paragraph);
    holder.attachFigure(nullptr, 11);
    holder.attachFigure(nullptr, 11);
    holder.attachFigure(nullptr, 11);
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    const auto hosts = hosting().hosts();
    ASSERT_EQ(hosts.size(), 3u);
    // Each steps right of the one before (the realignment under their common anchor line then gives all
    // three the same top).
    EXPECT_EQ(hosts[1]->frame().x() - hosts[0]->frame().x(), 10.0);
    EXPECT_EQ(hosts[2]->frame().x() - hosts[1]->frame().x(), 10.0);
}

TEST_F(ParagraphItemHostingTest, ItemsAnchoredInOneLineStandOneBelowTheOtherInTextOrder)
{
    TextHolder holder(paragraph);
    Figure *first = holder.attachFigure(nullptr, 5);
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    Figure *second = holder.attachFigure(nullptr, 6);
    Figure *third = holder.attachFigure(nullptr, 7);
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    std::vector<QRectF> frames;
    for (const Figure *figure : {first, second, third})
        frames.push_back(hosting().hostFor(figure->id())->frame());
    for (size_t below = 1; below < frames.size(); ++below) {
        EXPECT_GT(frames[below].top(), frames[below - 1].bottom()) << below;
        EXPECT_FALSE(frames[below].intersects(frames[below - 1])) << below;
    }
}

TEST_F(ParagraphItemHostingTest, PlaceholderInsertionEdgeCases)
{
    Figure *figure = TextHolder(paragraph).createFigure();
    EXPECT_EQ(hosting().insertItemPlaceholder(*figure, 50), QRectF()) << "past the end: nothing inserted";
    EXPECT_EQ(shownText(), QStringLiteral("Hello world"));
    ASSERT_TRUE(hosting().insertItemPlaceholder(*figure, 11));
    EXPECT_EQ(shownText().indexOf(placeholderCharacter), 11) << "at the length: appended";
    hosting().removeItemPlaceholder(figure->id());
    EXPECT_EQ(shownText(), QStringLiteral("Hello world"));

    // Another placeholder before the insertion point lends its font, never its key.
    Figure *other = TextHolder(paragraph).createFigure();
    hosting().insertItemPlaceholder(*other, 3);
    hosting().insertItemPlaceholder(*figure, 4);
    const auto anchors = hosting().paragraphItemAnchors();
    EXPECT_EQ(anchors, (std::vector<PlaceholderPosition>{{other->id(), 3}, {figure->id(), 4}}));
}

TEST_F(ParagraphItemHostingTest, UpdateFramePlacesInsideTheTextAndTheBandSpansTheWidth)
{
    Figure *figure = attachFigure(0);
    ParagraphItemHostingController *host = hosting().hosts().front();
    ParagraphItemViewState *viewState = host->viewState();
    ASSERT_TRUE(viewState);
    viewState->setTextFlow(false);
    EXPECT_EQ(host->updateFrame({-20, -5, 200, 150}), QRectF(0, 0, 200, 150));
    const QRectF band = host->exclusionRect();
    EXPECT_EQ(band.x(), 0.0);
    EXPECT_EQ(band.width(), ParagraphItemPlacement::bandWidth);

    // Dragging: kept inside the column, and the nearer edge decides the alignment (a tie is the right edge).
    viewState->setTextFlow(true);
    viewState->setBeingMoved(true);
    const double width = view->viewport()->width();
    EXPECT_EQ(host->updateFrame({-30, 20, 200, 150}), QRectF(0, 20, 200, 150));
    EXPECT_TRUE(viewState->leftAligned());
    EXPECT_EQ(host->updateFrame({width - 100, 20, 200, 150}), QRectF(width - 200, 20, 200, 150));
    EXPECT_FALSE(viewState->leftAligned());
    host->updateFrame({(width - 200) / 2, 20, 200, 150});
    EXPECT_FALSE(viewState->leftAligned());
    EXPECT_EQ(figure->leftAligned(), false);
}

// A hosted view has the editor's width from its left edge, or from the margin a flowing item keeps at
// either edge; the room follows the editor's width.
TEST_F(ParagraphItemHostingTest, TheRoomForAViewRunsFromItsLeftEdgeToTheEditorsEdge)
{
    attachFigure(0);
    ParagraphItemHostingController *host = hosting().hosts().front();
    ParagraphItemViewState *viewState = host->viewState();
    ASSERT_TRUE(viewState);
    const double width = view->viewport()->width();
    viewState->setTextFlow(false);
    host->setMinExclusionPathRect({60, 10, width - 100, 100});
    EXPECT_EQ(host->roomForView(), width - 60);
    viewState->setTextFlow(true);
    EXPECT_EQ(host->roomForView(), width - 2 * ParagraphItemPlacement::placedFrameWidth(controller->owningDocument()));
    view->resize(300, 400);
    EXPECT_EQ(host->roomForView(), view->viewport()->width() - 2 * ParagraphItemPlacement::placedFrameWidth(controller->owningDocument()));
    // A frame beyond the column's edge is shown at the edge, with its own width for room.
    viewState->setTextFlow(false);
    host->setMinExclusionPathRect({view->viewport()->width() + 40.0, 10, 100, 100});
    EXPECT_EQ(host->roomForView(), 100.0);
}

// The rule that keeps an item inside its text's column: never left of or above the text, ending at the
// column's right edge at the most, a frame wider than the column at its left edge; no column, no right edge.
TEST(ParagraphItemPlacementTest, AFrameIsKeptInsideItsColumn)
{
    const struct { QRectF frame; double column; QRectF expected; } cases[] = {
        {{-20, -5, 200, 150}, 500, {0, 0, 200, 150}},
        {{120, 10, 200, 150}, 500, {120, 10, 200, 150}},
        {{300, 10, 200, 150}, 500, {300, 10, 200, 150}},
        {{711, 43, 200, 150}, 715, {515, 43, 200, 150}},
        {{100, 10, 600, 150}, 500, {0, 10, 600, 150}},
        {{711, 43, 200, 150}, 0, {711, 43, 200, 150}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParagraphItemPlacement::frameInColumn(c.frame, c.column), c.expected) << c.frame.x() << " in " << c.column;
}

// An item stored beyond the column's right edge (an earlier version let a drag put it there) is shown at
// the edge, where a click reaches it, and keeps its stored place: a text whose column is not measured yet,
// or a narrower window, must not move it. A drag towards the edge stops there, and stores what it shows.
TEST_F(ParagraphItemHostingTest, AnItemIsShownAndDraggedInsideItsColumn)
{
    // Shown, so that a resize reaches the editor's viewport at once.
    view->show();
    Figure *figure = attachFigure(0);
    ParagraphItemHostingController *host = hosting().hosts().front();
    ParagraphItemViewState *viewState = host->viewState();
    ASSERT_TRUE(viewState);
    viewState->setTextFlow(false);
    const double column = view->viewport()->width();
    const QRectF beyond(column + 200, 40, 200, 150);
    figure->setOrigin(beyond.topLeft());
    host->setMinExclusionPathRect(beyond);
    EXPECT_EQ(host->view()->geometry(), QRect(int(column) - 200, 40, 200, 150)) << "the view stands at the column's edge";
    EXPECT_EQ(host->frame(), QRectF(column - 200, 40, 200, 150));
    EXPECT_EQ(host->minExclusionPathRect(), beyond) << "where the item is placed stays";
    EXPECT_EQ(figure->origin(), beyond.topLeft());

    // The column widens (a wider window): the item stands where it was placed again.
    view->resize(int(column) + 600, 400);
    EXPECT_EQ(host->view()->geometry(), beyond.toRect());

    // A drag to the right ends at the column's edge, in the store too; a drag back moves it back.
    view->resize(int(column), 400);
    host->setMinExclusionPathRect(QRectF(50, 40, 200, 150));
    ItemDrag drag(viewState);
    drag.moveChanged(QSizeF(column, 0));
    EXPECT_EQ(host->view()->geometry(), QRect(int(column) - 200, 40, 200, 150));
    EXPECT_EQ(figure->origin(), QPointF(column - 200, 40));
    drag.moveChanged(QSizeF(column + 300, 0));
    EXPECT_EQ(figure->origin(), QPointF(column - 200, 40)) << "the pointer beyond the edge moves nothing";
    drag.moveEnded();
    EXPECT_EQ(figure->origin(), QPointF(column - 200, 40));
    EXPECT_LE(host->minExclusionPathRect().right(), column);
}

// Tab in the text types a tab; from a part placed in the text, as an item's menu button, it moves on to
// the next place, and Shift+Tab back to the text.
TEST_F(ParagraphItemHostingTest, TabMovesOnFromAPartPlacedInTheText)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    view->setParent(&window);
    const auto giveBack = qScopeGuard([this] { view->setParent(nullptr); });
    auto *menuButton = new QToolButton(view->viewport());
    menuButton->setFocusPolicy(Qt::TabFocus);
    auto *after = new QLineEdit(&window);
    layout->addWidget(view.get());
    layout->addWidget(after);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    menuButton->setFocus();
    QTest::keyClick(menuButton, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    menuButton->setFocus();
    QTest::keyClick(menuButton, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), view.get());
    QTest::keyClick(view.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view.get());
    EXPECT_TRUE(shownText().contains(QLatin1Char('\t'))) << "Tab in the text typed no tab";
}

// Views built in one pass follow the text in the focus chain one after the other, in the order they were
// built (their items' order in the text), before the widget that follows the text, and so do views of a
// later pass after them.
TEST_F(ParagraphItemHostingTest, ItemViewsFollowTheirTextInTheTabOrderInTheirOrder)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    view->setParent(&window);
    const auto giveBack = qScopeGuard([this] { view->setParent(nullptr); });
    auto *after = new QLineEdit(&window);
    layout->addWidget(view.get());
    layout->addWidget(after);
    window.show();
    // Views that take the focus, as the program's do.
    ParagraphItemViewFactory::registerMaker(ParagraphItemKind::figure, [](const ParagraphItemViewContext &, QWidget *parent) {
        return new QLineEdit(parent);
    });
    const auto unregister = qScopeGuard([] { ParagraphItemViewFactory::registerMaker(ParagraphItemKind::figure, {}); });
    TextHolder holder(paragraph);
    for (const qint64 index : {7, 1, 4})
        holder.attachFigure(nullptr, index);
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();
    holder.attachFigure(nullptr, 9);
    state.requests().setRequiresSubviewsUpdate(true);
    drainMainQueue();

    std::vector<QWidget *> built;
    for (const ParagraphItemHostingController *host : hosting().hosts())
        built.push_back(host->view());
    ASSERT_EQ(built.size(), 4u);
    std::vector<QWidget *> chained;
    QWidget *next = view.get();
    for (; next != after && next != &window; next = next->nextInFocusChain())
        if (std::find(built.begin(), built.end(), next) != built.end())
            chained.push_back(next);
    EXPECT_EQ(next, after);
    EXPECT_EQ(chained, built);
}

// Select All, Delete and a paste of a long text: the editor, still its former height, scrolls to the caret
// at the text's end until it has grown to the text. The item placed meanwhile stays on its text, shown
// where it stands once the editor is tall enough and scrolled back, not the scrolled distance below it.
TEST_F(ParagraphItemHostingTest, AnItemPlacedWhileALongPasteScrollsTheEditorStaysOnItsText)
{
    view->show();
    attachFigure(5);
    view->setFocus();
    view->selectAll();
    QTest::keyClick(view.get(), Qt::Key_Delete);
    drainMainQueue();
    QStringList lines;
    for (int line = 0; line < 60; ++line) {
        QStringList words;
        for (int word = 0; word < 20; ++word)
            words << QStringLiteral("word%1").arg(line * 20 + word);
        lines << words.join(QLatin1Char(' '));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
    view->paste();
    drainMainQueue();
    ASSERT_GT(view->verticalScrollBar()->value(), 0) << "the short editor scrolled to the pasted text's end";
    ASSERT_EQ(hosting().hosts().size(), 1u) << "the item stays in the text";
    ParagraphItemHostingController *host = hosting().hosts().front();

    view->resize(500, int(view->textSize(500).height()) + 50);
    drainMainQueue();
    ASSERT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(host->view()->isVisible());
    EXPECT_EQ(host->view()->geometry(), host->frame().toRect()) << "the item is drawn where its text makes room";
}

} // namespace
} // namespace qw::test
