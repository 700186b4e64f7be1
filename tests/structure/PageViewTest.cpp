#include "PageViewTestSupport.h"

#include "app/FocusedValueRegistry.h"
#include "model/Chapter.h"
#include "model/Section.h"
#include "model/StructurePasteboard.h"
#include "platform/text/AttributedString.h"
#include "structure/NavigationHeaderLineLinks.h"
#include "structure/NoteView.h"
#include "structure/PageTitleField.h"
#include "structure/PageView.h"
#include "structure/PageViewPageHeaderLine.h"
#include "structure/ParagraphPageView.h"
#include "structure/ParagraphTextRow.h"
#include "structure/ParagraphTitleField.h"
#include "structure/StructureDropDelegate.h"
#include "text/ExclusionTextLayout.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphTextSync.h"
#include "window/DisclosureArrow.h"
#include "window/DisclosureRow.h"
#include "window/PageViewState.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWheelEvent>

using namespace qw;

namespace {

QList<Paragraph *> shownParagraphs(const PageView &view)
{
    QList<Paragraph *> paragraphs;
    for (ParagraphView *row : view.paragraphViews())
        paragraphs.append(row->paragraph());
    return paragraphs;
}

// The page's top-level paragraphs in sort order, one row each; sub-paragraphs belong to their parent's
// row. Rows are kept when the page changes: a new paragraph adds one row and leaves the others as they are.
TEST_F(PageViewTest, RowsFollowTheSortOrderAndAreKept)
{
    Paragraph *second = addParagraph(QStringLiteral("second"));
    Paragraph *third = addParagraph(QStringLiteral("third"));
    first->setParagraphSortNumber(2.0);
    second->setParagraphSortNumber(0.5);
    third->setParagraphSortNumber(1.0);
    addSubParagraph(third, QStringLiteral("below third"));
    PageView view(page(), env());
    EXPECT_EQ(shownParagraphs(view), (QList<Paragraph *>{second, third, first}));

    const QList<ParagraphView *> before = view.paragraphViews();
    Paragraph *fourth = addParagraph(QStringLiteral("fourth"));
    fourth->setParagraphSortNumber(3.0);
    page()->sendObjectDidChange();
    view.refreshNow();
    const QList<ParagraphView *> after = view.paragraphViews();
    ASSERT_EQ(after.size(), 4);
    EXPECT_EQ(after.mid(0, 3), before);
    EXPECT_EQ(after.at(3)->paragraph(), fourth);
}

// "Page - " and the title, which every keystroke writes; the header names the page's levels.
TEST_F(PageViewTest, TitleAndHeader)
{
    page()->setTitle(QStringLiteral("Mitosis"));
    PageView view(page(), env());
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("Page - "));
    EXPECT_EQ(view.titleField()->text(), QStringLiteral("Mitosis"));
    EXPECT_EQ(view.titleField()->placeholderText(), QStringLiteral("Page"));
    view.titleField()->end(false);
    QTest::keyClicks(view.titleField(), QStringLiteral("!"));
    EXPECT_EQ(page()->title(), QStringLiteral("Mitosis!"));
    EXPECT_EQ(view.headerLine()->links()->chapterLink()->text(), QStringLiteral("Chapter 1"));
    EXPECT_EQ(view.headerLine()->pageNumberText(),
              QStringLiteral("%1 (%2)").arg(page()->pageNumber()).arg(document->lastPageNumber()));
}

// Tab and Shift+Tab go round the page's titles and texts, never to the scroll area that holds them, which
// shows no focus.
TEST_F(PageViewTest, TabPassesThePagesScrollArea)
{
    addParagraph(QStringLiteral("Second"));
    PageView view(page(), env());
    showBuilt(view, true);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        view.titleField()->setFocus();
        for (int press = 0; press < 4; ++press) {
            QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Tab ? Qt::NoModifier : Qt::ShiftModifier);
            EXPECT_NE(QApplication::focusWidget(), view.scrollArea()) << "after " << press + 1 << " presses";
        }
    }
}

// The part of the page that has the keyboard focus: "page" (its title), or a paragraph's title followed
// by "arrow", "title", "text" or "note".
std::string focusedPart(const PageView &view)
{
    const QWidget *focus = QApplication::focusWidget();
    if (focus == view.titleField())
        return "page";
    QList<ParagraphView *> rows = view.paragraphViews();
    while (!rows.isEmpty()) {
        const ParagraphView *row = rows.takeFirst();
        const std::string name = row->paragraph()->title().toStdString();
        const ParagraphTextRow *text = row->textRow();
        const NoteView *note = text ? text->noteView() : nullptr;
        using Part = std::pair<const QWidget *, const char *>;
        for (const auto &[part, place] : {Part{row->row()->arrow(), " arrow"}, Part{row->titleField(), " title"},
                                          Part{text ? text->textEdit() : nullptr, " text"},
                                          Part{note ? note->textEdit() : nullptr, " note"}}) {
            if (part && part == focus)
                return name + place;
        }
        rows = row->subParagraphViews() + rows;
    }
    return focus ? "elsewhere" : "nothing";
}

// The parts that have the keyboard focus after each key, joined by commas.
std::string partsAfter(const PageView &view, const std::vector<QKeyCombination> &keys)
{
    std::string parts;
    for (const QKeyCombination key : keys) {
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        qw::test::drainMainQueue();
        parts += (parts.empty() ? "" : ", ") + focusedPart(view);
    }
    return parts;
}

// A closed paragraph opens from the keyboard: Tab reaches its arrow, which shows the focus, and Space opens
// it. Tab and Shift+Tab then follow the page as it is shown, whatever order its parts were made in: the
// text and side note of a paragraph opened after the paragraphs below it were made, and a paragraph added
// between them later, stand in their places on screen; Ctrl+Tab and Ctrl+Shift+Tab leave a text and a
// side note for the places beside them.
TEST_F(PageViewTest, TheKeyboardOpensAParagraphAndFollowsTheScreen)
{
    first->setTitle(QStringLiteral("A1"));
    ASSERT_NE(createNoteForParagraph(first), nullptr);
    Paragraph *second = addParagraph(QStringLiteral("A2"));
    PageView view(page(), env());
    showBuilt(view, true);
    ASSERT_FALSE(view.paragraphViews().at(0)->isOpen());
    const QKeyCombination tab(Qt::Key_Tab);
    const QKeyCombination shiftTab(Qt::ShiftModifier, Qt::Key_Backtab);
    const QKeyCombination ctrlTab(Qt::ControlModifier, Qt::Key_Tab);
    const QKeyCombination ctrlShiftTab(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab);

    view.titleField()->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(partsAfter(view, {tab}), "A1 arrow");
    DisclosureArrow *arrow = view.paragraphViews().at(0)->row()->arrow();
    const QImage focused = arrow->grab().toImage();
    arrow->clearFocus();
    EXPECT_NE(focused, arrow->grab().toImage()) << "the arrow shows no focus";
    arrow->setFocus(Qt::TabFocusReason);
    QTest::keyClick(arrow, Qt::Key_Space);
    settle();
    view.refreshNow();
    ASSERT_TRUE(view.paragraphViews().at(0)->isOpen());
    ASSERT_NE(view.paragraphViews().at(0)->textRow(), nullptr);
    Paragraph *between = addParagraph(QStringLiteral("A1.5"));
    between->setParagraphSortNumber((first->paragraphSortNumber() + second->paragraphSortNumber()) / 2);
    page()->sendObjectDidChange();
    settle();
    view.refreshNow();

    // Tab types a tab in a text: Ctrl+Tab leaves it.
    view.titleField()->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(partsAfter(view, {tab, tab, tab, ctrlTab, ctrlTab, tab, tab, tab}),
              "A1 arrow, A1 title, A1 text, A1 note, A1.5 arrow, A1.5 title, A2 arrow, A2 title");
    EXPECT_EQ(partsAfter(view, {shiftTab, shiftTab, shiftTab, shiftTab, shiftTab, shiftTab, shiftTab, shiftTab}),
              "A2 arrow, A1.5 title, A1.5 arrow, A1 note, A1 text, A1 title, A1 arrow, page");
    view.paragraphViews().at(0)->textRow()->noteView()->textEdit()->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(partsAfter(view, {ctrlShiftTab, ctrlTab, ctrlTab}), "A1 text, A1 note, A1.5 arrow");
}

// Open paragraphs far below the visible part of a long page are built only when it is scrolled near them.
TEST_F(PageViewTest, FarParagraphsAreBuiltWhenScrolledNear)
{
    window.paragraphDisplayStates().insert(first->uuid(), true);
    for (int index = 0; index < 40; ++index)
        window.paragraphDisplayStates().insert(addParagraph(QStringLiteral("p%1").arg(index))->uuid(), true);
    PageView view(page(), env());
    showBuilt(view);
    const QList<ParagraphView *> rows = view.paragraphViews();
    ASSERT_EQ(rows.size(), 41);
    EXPECT_TRUE(rows.constFirst()->isContentBuilt());
    EXPECT_FALSE(rows.constLast()->isContentBuilt());
    EXPECT_TRUE(rows.constLast()->isOpen());
    for (int round = 0; round < 50 && !rows.constLast()->isContentBuilt(); ++round) {
        view.scrollArea()->verticalScrollBar()->setValue(view.scrollArea()->verticalScrollBar()->maximum());
        settle();
        view.refreshNow();
    }
    EXPECT_TRUE(rows.constLast()->isContentBuilt());
}

// While the caret is in a paragraph taller than the page area, the page follows it wherever the keys move
// it: Ctrl+End, a line typed at the end, Ctrl+Home. A caret moved while the text has no focus (a search hit
// shown elsewhere, an undo) leaves the page where the user put it.
TEST_F(PageViewTest, PageFollowsTheCaretOfTheTextInFocus)
{
    window.paragraphDisplayStates().insert(first->uuid(), true);
    first->setText(AttributedString(QStringList(300, QStringLiteral("Osmosis moves water across a membrane.")).join(u' ')));
    PageView view(page(), env());
    showBuilt(view, true);
    settle();
    ASSERT_FALSE(view.paragraphViews().isEmpty());
    ASSERT_NE(view.paragraphViews().at(0)->textRow(), nullptr);
    ParagraphTextEdit *edit = view.paragraphViews().at(0)->textRow()->textEdit();
    QScrollBar *scrollBar = view.scrollArea()->verticalScrollBar();
    ASSERT_GT(scrollBar->maximum(), 0) << "the text must be taller than the page area";
    auto caretInSight = [&] {
        const QRect caret = edit->cursorRect();
        const QWidget *viewport = view.scrollArea()->viewport();
        const QRect shown(edit->viewport()->mapTo(viewport, caret.topLeft()), caret.size());
        return viewport->rect().contains(shown);
    };
    edit->setFocus();
    settle();
    ASSERT_TRUE(edit->hasFocus());

    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(caretInSight()) << "after Ctrl+End";
    EXPECT_GT(scrollBar->value(), 0);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("A new line at the end."));
    settle();
    EXPECT_TRUE(caretInSight()) << "after typing a line at the end";
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(caretInSight()) << "after Ctrl+Home";

    edit->clearFocus();
    settle();
    const int left = scrollBar->value();
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    edit->setTextCursor(end);
    settle();
    EXPECT_EQ(scrollBar->value(), left);
}

// A page area narrower than both borders keeps a column 20 wide.
TEST_F(PageViewTest, NarrowPageAreaKeepsAColumn)
{
    window.setContentSize({40, 300});
    PageView view(page(), env());
    EXPECT_EQ(view.columnWidth(), PageView::minimumColumnWidth);
}

// The selection is published to the commands at every change, so a command reads the set as it is now,
// and every paragraph's frame follows it at once.
TEST_F(PageViewTest, SelectionIsPublishedAtEveryChange)
{
    Paragraph *second = addParagraph(QStringLiteral("second"));
    PageView view(page(), env());
    auto published = [&view] { return FocusedValueRegistry::shared().publishedBy(&view).selectedParagraphs; };
    EXPECT_EQ(published(), QSet<Paragraph *>());
    QTest::mouseClick(view.paragraphViews().at(0)->row()->arrow(), Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(view.paragraphViews().at(1)->row()->arrow(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(published(), (QSet<Paragraph *>{first, second}));
    EXPECT_EQ(view.viewState()->selectedParagraphs(), (QSet<Paragraph *>{first, second}));
    const auto framed = [&view] {
        QList<bool> frames;
        for (const ParagraphView *row : view.paragraphViews())
            frames << row->row()->isSelected();
        return frames;
    };
    EXPECT_EQ(framed(), (QList<bool>{true, true}));
    QTest::mouseClick(view.paragraphViews().at(1)->row()->arrow(), Qt::LeftButton);
    EXPECT_EQ(published(), QSet<Paragraph *>());
    EXPECT_EQ(framed(), (QList<bool>{false, false}));
    settle();
    EXPECT_EQ(framed(), (QList<bool>{false, false}));
    EXPECT_FALSE(view.paragraphViews().at(1)->isOpen());
}

// A paragraph dragged over another's title line shows where it would land and lands there when dropped;
// the sort numbers are 1, 2, 3 afterwards.
TEST_F(PageViewTest, DropsLandAboveOrBelowTheTarget)
{
    first->setTitle(QStringLiteral("A"));
    Paragraph *b = addParagraph(QStringLiteral("B"));
    Paragraph *c = addParagraph(QStringLiteral("C"));
    PageView view(page(), env());
    view.resize(700, 500);
    settle();
    ParagraphView *target = view.paragraphView(c->uuid());
    ASSERT_NE(target, nullptr);
    const std::unique_ptr<QMimeData> dragged = StructurePasteboard::mimeData(*first);
    const int titleHeight = target->row()->headerWidget()->sizeHint().height();

    QDragEnterEvent enter(QPoint(5, 1), Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(target->dropPosition(), DropPosition::above);
    QDragMoveEvent move(QPoint(5, titleHeight - 1), Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    EXPECT_EQ(target->dropPosition(), DropPosition::below);
    QDragMoveEvent back(QPoint(5, 1), Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &back);
    QDropEvent drop(QPointF(5, 1), Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    settle();
    view.refreshNow();
    EXPECT_EQ(page()->sortedParagraphs(), (QList<Paragraph *>{b, first, c}));
    EXPECT_EQ(shownParagraphs(view), (QList<Paragraph *>{b, first, c}));
    QList<double> numbers;
    for (const Paragraph *paragraph : page()->sortedParagraphs())
        numbers.append(paragraph->paragraphSortNumber());
    EXPECT_EQ(numbers, (QList<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(view.paragraphView(c->uuid())->dropPosition(), DropPosition::none);
}

// The paragraphs as `views` show them, nested as shown: "A, B(B1)".
QString shownParagraphTree(const QList<ParagraphView *> &views)
{
    QStringList shown;
    for (ParagraphView *view : views) {
        const QList<ParagraphView *> below = view->subParagraphViews();
        shown << view->paragraph()->title() + (below.isEmpty() ? QString() : QLatin1Char('(') + shownParagraphTree(below) + QLatin1Char(')'));
    }
    return shown.join(QStringLiteral(", "));
}

QString storedParagraphTree(const QList<Paragraph *> &paragraphs)
{
    QStringList stored;
    for (Paragraph *paragraph : paragraphs) {
        const QList<Paragraph *> below = paragraph->sortedChildren();
        stored << paragraph->title() + (below.isEmpty() ? QString() : QLatin1Char('(') + storedParagraphTree(below) + QLatin1Char(')'));
    }
    return stored.join(QStringLiteral(", "));
}

// Every paragraph drop, and its undo and redo, shows the page's paragraphs in their new order and nesting
// at once, also when only sort numbers changed.
TEST_F(PageViewTest, ShownParagraphsFollowEveryDropItsUndoAndRedo)
{
    first->setTitle(QStringLiteral("A"));
    Paragraph *b = addParagraph(QStringLiteral("B"));
    Paragraph *c = addParagraph(QStringLiteral("C"));
    Paragraph *b1 = addSubParagraph(b, QStringLiteral("B1"));
    for (const Paragraph *open : {first, b, c, b1})
        window.paragraphDisplayStates().insert(open->uuid(), true);
    PageView view(page(), env());
    view.resize(700, 900);
    view.show();
    const auto shown = [&] {
        settle();
        return shownParagraphTree(view.paragraphViews()).toStdString();
    };
    const auto stored = [&] { return storedParagraphTree(page()->sortedParagraphs()).toStdString(); };
    ASSERT_EQ(shown(), "A, B(B1), C");

    const struct
    {
        const char *name;
        Paragraph *dropped;
        Paragraph *target;
        DropPosition position;
        const char *expected;
    } cases[] = {
        {"within the page", c, first, DropPosition::above, "C, A, B(B1)"},
        {"out of its parent", b1, c, DropPosition::below, "A, B, C, B1"},
        {"into another paragraph", c, b1, DropPosition::above, "A, B(C, B1)"},
    };
    for (const auto &each : cases) {
        runStructureMoveUndoStep(*each.dropped, QStringLiteral("Move"),
                                 [&] { return moveDroppedParagraph(each.dropped, each.target, each.position); });
        EXPECT_EQ(stored(), each.expected) << each.name;
        EXPECT_EQ(shown(), each.expected) << each.name << " moved";
        ASSERT_TRUE(undoManager.undo()) << each.name;
        EXPECT_EQ(stored(), "A, B(B1), C") << each.name;
        EXPECT_EQ(shown(), stored()) << each.name << " undone";
        ASSERT_TRUE(undoManager.redo()) << each.name;
        EXPECT_EQ(shown(), each.expected) << each.name << " redone";
        ASSERT_TRUE(undoManager.undo()) << each.name;
        EXPECT_EQ(shown(), stored()) << each.name << " undone again";
    }
}

// A paragraph dropped onto one of its own sub-paragraphs stays where it is; a page is refused on a
// paragraph's line.
TEST_F(PageViewTest, DropsIntoTheOwnSubtreeOrOfAnotherLevelChangeNothing)
{
    Paragraph *child = addSubParagraph(first, QStringLiteral("child"));
    window.paragraphDisplayStates().insert(first->uuid(), true);
    PageView view(page(), env());
    settle();
    ParagraphView *target = view.paragraphView(child->uuid());
    ASSERT_NE(target, nullptr);
    const std::unique_ptr<QMimeData> ownParagraph = StructurePasteboard::mimeData(*first);
    QDropEvent drop(QPointF(5, 1), Qt::MoveAction, ownParagraph.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    settle();
    EXPECT_EQ(first->page(), page());
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(child->parent(), first);

    const std::unique_ptr<QMimeData> aPage = StructurePasteboard::mimeData(*page());
    QDragEnterEvent enter(QPoint(5, 1), Qt::MoveAction, aPage.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_EQ(target->dropPosition(), DropPosition::none);
}

// The header's links follow the levels that are there and not hidden; without a page only "TOC".
TEST_F(PageViewTest, HeaderTexts)
{
    struct Case
    {
        const char *name;
        bool hideSection;
        bool hideChapter;
        bool showsSection;
        bool showsChapter;
    };
    for (const Case &c : {Case{"both shown", false, false, true, true}, Case{"hidden chapter", false, true, true, false},
                          Case{"hidden section", true, false, false, true}}) {
        section()->setHidden(c.hideSection);
        chapter()->setHidden(c.hideChapter);
        const NavigationHeaderLineTexts texts = NavigationHeaderLineTexts::forPage(page(), document);
        EXPECT_EQ(texts.showsSection, c.showsSection) << c.name;
        EXPECT_EQ(texts.showsChapter, c.showsChapter) << c.name;
        EXPECT_EQ(texts.sectionText, QStringLiteral("Section 1")) << c.name;
    }
    const NavigationHeaderLineTexts none = NavigationHeaderLineTexts::forPage(nullptr, nullptr);
    EXPECT_FALSE(none.showsSection);
    EXPECT_FALSE(none.showsChapter);
    EXPECT_EQ(none.pageNumberText, QStringLiteral("0 (0)"));
}

// The chapter link shows the chapter; back returns to the page.
TEST_F(PageViewTest, ChapterLinkNavigatesAndBackReturns)
{
    PageController *pageController = document->pageController();
    ASSERT_NE(pageController, nullptr);
    pageController->navigate(page()->id());
    settle();
    PageView view(page(), env());
    view.headerLine()->links()->chapterLink()->click();
    settle();
    EXPECT_EQ(pageController->displayedObjectID(), chapter()->id());
    view.headerLine()->backButton()->click();
    settle();
    EXPECT_EQ(pageController->displayedObjectID(), page()->id());
}

// A paragraph as a page edits the title of the page of its outermost paragraph and answers a scroll
// request once, resetting it.
TEST_F(PageViewTest, ParagraphPageShowsTheHoldingPage)
{
    page()->setTitle(QStringLiteral("Holder"));
    Paragraph *deep = addSubParagraph(addSubParagraph(addSubParagraph(first, QStringLiteral("a")), QStringLiteral("b")),
                                      QStringLiteral("c"));
    ParagraphPageView view(deep, env());
    view.resize(700, 400);
    view.show();
    EXPECT_EQ(view.holdingPage(), page());
    EXPECT_EQ(view.titleField()->text(), QStringLiteral("Holder"));
    QTest::keyClicks(view.titleField(), QStringLiteral("x"));
    EXPECT_EQ(page()->title(), QStringLiteral("Holderx"));
    EXPECT_EQ(view.headerLine()->links()->chapterLink()->text(), QStringLiteral("Chapter 1"));

    window.setRelativeScrollViewPosition(0.75);
    view.refreshNow();
    EXPECT_EQ(window.relativeScrollViewPosition(), 0.0);
}

} // namespace

namespace {

// Numbered words ("w000001 w000002 ..."), `count` of them, a line break after every `lineWords`.
QString numberedWords(int count, int lineWords)
{
    QString text;
    for (int number = 1; number <= count; ++number) {
        if (number > 1)
            text += (number - 1) % lineWords == 0 ? u'\n' : u' ';
        text += QStringLiteral("w%1").arg(number, 6, 10, QLatin1Char('0'));
    }
    return text;
}

// A search hit deep in a long text, laid out or still estimated when the page appears, is scrolled into sight
// on the paragraph's page, in the paragraph's text and in its side note; the page reaches the end of the text.
TEST_F(PageViewTest, AFoundRangeDeepInALongTextIsScrolledIntoSight)
{
    window.paragraphDisplayStates().insert(first->uuid(), true);
    first->setText(AttributedString(numberedWords(30000, 30000)));
    Note *note = createNoteForParagraph(first);
    ASSERT_NE(note, nullptr);
    note->setText(AttributedString(numberedWords(12000, 400)));
    struct Case
    {
        ParagraphProtocol *holder;
        QString word;
        const char *where;
    };
    for (const Case &hit : {Case{first, QStringLiteral("w015000"), "one line of 240,000 characters"},
                            Case{first, QStringLiteral("w030000"), "the end of one line of 240,000 characters"},
                            Case{note, QStringLiteral("w011900"), "the last lines of a side note"}}) {
        const int at = hit.holder->text()->string().indexOf(hit.word);
        window.setFoundRange(*hit.holder, TextRange{at, int(hit.word.size())});
        ParagraphPageView view(first, env());
        view.resize(700, 500);
        view.show();
        ParagraphTextRow *row = view.paragraphView()->textRow();
        ASSERT_NE(row, nullptr);
        ParagraphTextEdit *edit = hit.holder == first ? row->textEdit() : row->noteView()->textEdit();
        QWidget *viewport = view.scrollArea()->viewport();
        const auto hitInSight = [&] {
            const QRectF place = edit->characterRect(at);
            return viewport->rect().contains(edit->viewport()->mapTo(viewport, place.center().toPoint()));
        };
        const auto settleLayouts = [] {
            settle();
            QApplication::processEvents();
        };
        for (int round = 0; round < 100 && !hitInSight(); ++round)
            settleLayouts();
        // The page's layout settles after the text's last measure; the hit stays in sight.
        settleLayouts();
        settleLayouts();
        EXPECT_TRUE(hitInSight()) << hit.where;
        const QScrollBar *scrollBar = view.scrollArea()->verticalScrollBar();
        EXPECT_GE(scrollBar->maximum() + viewport->height(), view.paragraphView()->height()) << hit.where;
        EXPECT_GE(view.paragraphView()->height(), row->height()) << hit.where;
        // The page ends with the text: below it only the "..." line and the page border.
        const int textEnd = row->mapTo(view.scrollArea()->widget(), QPoint(0, row->height())).y();
        EXPECT_LE(scrollBar->maximum() + viewport->height(), textEnd + 100) << hit.where;
        view.willDisappear();
    }
}

// The wheel turned down over the page's scroll area, as a user turns it.
void turnWheelDown(QScrollArea &area)
{
    QWidget *viewport = area.viewport();
    const QPointF middle(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

// Runs the events until `milliseconds` from now have passed: a delayed scroll the page scheduled before with
// that delay has had its turn by then.
void runEventsAfter(int milliseconds)
{
    bool passed = false;
    QObject timerOwner;
    QTimer::singleShot(milliseconds, &timerOwner, [&passed] { passed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&passed] { return passed; }, 60000));
}

// A moment after a paragraph's page appears, and after a paragraph is opened by its arrow, the page scrolls
// the paragraph's top into view on its own; not when the user has turned the wheel, clicked or typed in the
// page meanwhile: the view then stays where the user took it. A scroll from code is no move of the user's.
TEST_F(PageViewTest, ThePagesOwnDelayedScrollsLeaveThePlaceTheUserMovedTo)
{
    window.paragraphDisplayStates().insert(first->uuid(), true);
    first->setText(AttributedString(numberedWords(1000, 10)));
    for (const bool userMoves : {false, true}) {
        ParagraphPageView view(first, env());
        view.resize(700, 500);
        view.show();
        QScrollBar *scrollBar = view.scrollArea()->verticalScrollBar();
        for (int round = 0; round < 100 && scrollBar->maximum() < 1000; ++round) {
            settle();
            QApplication::processEvents();
        }
        ASSERT_GE(scrollBar->maximum(), 1000);
        scrollBar->setValue(500);
        if (userMoves)
            turnWheelDown(*view.scrollArea());
        const int userPlace = scrollBar->value();
        runEventsAfter(ParagraphPageView::scrollToTopDelayMilliseconds);
        if (userMoves)
            EXPECT_EQ(scrollBar->value(), userPlace) << "a paragraph's page scrolled after the user's wheel";
        else
            EXPECT_LT(scrollBar->value(), 100) << "a paragraph's page did not scroll to its top";
        view.willDisappear();
    }

    for (int index = 0; index < 40; ++index)
        addParagraph(QStringLiteral("p%1").arg(index));
    for (const bool userMoves : {false, true}) {
        PageView view(page(), env());
        view.resize(700, 300);
        view.show();
        settle();
        ParagraphView *opened = view.paragraphViews().at(20);
        ASSERT_FALSE(opened->isOpen());
        opened->handleArrowTap(Qt::NoModifier);
        ASSERT_TRUE(opened->isOpen());
        if (userMoves)
            turnWheelDown(*view.scrollArea());
        const int userPlace = view.scrollArea()->verticalScrollBar()->value();
        runEventsAfter(ParagraphView::scrollAfterOpeningMilliseconds);
        const int openedTop = opened->mapTo(view.scrollArea()->widget(), QPoint()).y();
        const int shownTop = view.scrollArea()->verticalScrollBar()->value();
        if (userMoves)
            EXPECT_EQ(shownTop, userPlace) << "an opened paragraph scrolled after the user's wheel";
        else
            EXPECT_EQ(shownTop, openedTop) << "an opened paragraph did not scroll to its title";
        opened->viewState()->setDisplayed(false);
        view.willDisappear();
    }
}

} // namespace

namespace {

// After the text takes a new height, its row, the paragraph view, the column and the page take theirs in
// layout passes of their own, and a pass queued before the change can give the column the height it had for
// the former text in between. Kept, that height would leave blank paper below the shortened text.
TEST_F(PageViewTest, AColumnHeightFromBeforeTheTextsLastMeasureIsNotKept)
{
    window.paragraphDisplayStates().insert(first->uuid(), true);
    first->setText(AttributedString(numberedWords(6000, 100)));
    ParagraphPageView view(first, env());
    view.resize(700, 500);
    view.show();
    ParagraphTextRow *row = view.paragraphView()->textRow();
    ASSERT_NE(row, nullptr);
    const auto settleLayouts = [] {
        for (int round = 0; round < 5; ++round) {
            settle();
            QApplication::processEvents();
        }
    };
    settleLayouts();
    QWidget *column = view.paragraphView()->parentWidget();
    const int formerColumnHeight = column->height();

    first->setText(AttributedString(numberedWords(3000, 100)));
    for (int round = 0; round < 100 && column->height() >= formerColumnHeight; ++round)
        settleLayouts();
    ASSERT_LT(column->height(), formerColumnHeight);
    column->resize(column->width(), formerColumnHeight);
    settleLayouts();

    const QScrollBar *scrollBar = view.scrollArea()->verticalScrollBar();
    const int textEnd = row->mapTo(view.scrollArea()->widget(), QPoint(0, row->height())).y();
    // Below the text only the "..." line and the page border.
    EXPECT_LE(scrollBar->maximum() + view.scrollArea()->viewport()->height(), textEnd + 100);
    view.willDisappear();
}

// A long paragraph's page ends with its text, and so does its editor, though the text is first laid out at the editor's default
// width, far narrower and so far taller than its column; closing its sub-paragraphs still leaves the page
// as high as it was.
TEST_F(PageViewTest, ALongParagraphsPageEndsWithItsText)
{
    window.paragraphDisplayStates().insert(first->uuid(), true);
    first->setText(AttributedString(numberedWords(37500, 100)));
    addSubParagraph(first, QStringLiteral("below"));
    ParagraphPageView view(first, env());
    view.resize(700, 500);
    view.show();
    ParagraphTextRow *row = view.paragraphView()->textRow();
    ASSERT_NE(row, nullptr);
    ExclusionTextLayout *layout = row->controller()->document()->exclusionLayout();
    for (int round = 0; round < 400 && !(layout->isLaidOutInFull() && row->width() == qRound(row->availableWidth()));
         ++round) {
        settle();
        QApplication::processEvents();
    }
    settle();
    QApplication::processEvents();
    ASSERT_TRUE(layout->isLaidOutInFull());
    ASSERT_EQ(row->width(), qRound(row->availableWidth()));
    // The editor ends with the text's last line.
    EXPECT_LE(row->height(), qCeil(layout->documentSize().height()));

    QWidget *content = view.scrollArea()->widget();
    const QScrollBar *scrollBar = view.scrollArea()->verticalScrollBar();
    const int viewportHeight = view.scrollArea()->viewport()->height();
    const auto pageEnd = [&] { return scrollBar->maximum() + viewportHeight; };
    const int textEnd = row->mapTo(content, QPoint(0, row->height())).y();
    // The sub-paragraph's line, the "..." below and the page border.
    const int roomBelowTheText = 200;
    EXPECT_GE(pageEnd(), textEnd);
    EXPECT_LE(pageEnd(), textEnd + roomBelowTheText);

    const int heightBeforeClosing = pageEnd();
    view.paragraphView()->viewState()->setDisplayed(false);
    for (int round = 0; round < 5; ++round) {
        settle();
        QApplication::processEvents();
    }
    EXPECT_LT(view.paragraphView()->height(), row->height());
    EXPECT_EQ(pageEnd(), heightBeforeClosing);
    view.willDisappear();
}

} // namespace

namespace {

// Where the text stood in the page's scroll area at one paint of the area: the scroll bar's value and the
// text's top in the area.
struct ShownPlace
{
    int scrollValue = 0;
    int textTop = 0;
    bool operator==(const ShownPlace &) const = default;
};

// Records the place of `text` at every paint of `area` or of a widget in it.
class PlaceAtEveryPaint : public QObject
{
public:
    PlaceAtEveryPaint(QScrollArea &area, QWidget &text)
        : area_(area), text_(text)
    {
        qApp->installEventFilter(this);
    }
    ~PlaceAtEveryPaint() override { qApp->removeEventFilter(this); }

    ShownPlace now() const
    {
        return ShownPlace{area_.verticalScrollBar()->value(), text_.mapTo(area_.viewport(), QPoint()).y()};
    }

    QList<ShownPlace> places;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget && area_.viewport()->isAncestorOf(widget))
            places.append(now());
        return false;
    }

private:
    QScrollArea &area_;
    QWidget &text_;
};

// The first write-back of a text being edited gives back the room for typing that editing began with:
// the text's row, the paragraph and the page take their new heights in layout passes of their own, and a
// frame painted between two passes must not show the text elsewhere (the paragraph's title line took the
// room for a frame, the text below it moving down by that much).
TEST_F(PageViewTest, TheFirstWriteBackOfATextMovesNothingOnScreen)
{
    window.paragraphDisplayStates().insert(first->uuid(), true);
    first->setText(AttributedString(numberedWords(3000, 10)));
    PageView view(page(), env());
    showBuilt(view, true);
    const auto settleLayouts = [] {
        for (int round = 0; round < 5; ++round) {
            settle();
            QApplication::processEvents();
        }
    };
    settleLayouts();
    ParagraphTextRow *row = view.paragraphViews().at(0)->textRow();
    ASSERT_NE(row, nullptr);
    ParagraphTextEdit *edit = row->textEdit();
    ASSERT_GT(view.scrollArea()->verticalScrollBar()->maximum(), 0) << "the text must be taller than the page area";
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    settleLayouts();
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X);
    settleLayouts();
    const int heightWhileEditing = row->height();

    PlaceAtEveryPaint paints(*view.scrollArea(), *edit);
    const ShownPlace before = paints.now();
    row->controller()->sync().writeBackThrottle().flush();
    for (int round = 0; round < 10; ++round) {
        settleLayouts();
        view.repaint();
    }
    ASSERT_LT(row->height(), heightWhileEditing) << "the write-back gave no room back";
    ASSERT_FALSE(paints.places.isEmpty());
    for (const ShownPlace &place : std::as_const(paints.places)) {
        EXPECT_EQ(place.textTop, before.textTop) << "scrolled to " << place.scrollValue;
        EXPECT_EQ(place.scrollValue, before.scrollValue);
    }
    view.willDisappear();
}

} // namespace
