#include "window/WindowTestSupport.h"

#include "model/Figure.h"
#include "model/ListObjectProtocol.h"
#include "model/PageController.h"
#include "model/StructurePasteboard.h"
#include "structure/StructureDropDelegate.h"
#include "support/OutlineBuilder.h"
#include "toc/views/DynamicPagesLines.h"
#include "toc/views/PagePrint_TOCView.h"
#include "toc/views/SectionHeaderLine.h"
#include "toc/views/TOCPageHeaderLine.h"
#include "toc/views/TOCSectionColumn.h"
#include "toc/views/TOCView.h"
#include "toc/views/TOCViewChapterHeaderLine.h"
#include "toc/views/TOCViewPageHeaderLine.h"
#include "toc/views/TOCViewParagraphHeaderLine.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using namespace qw;

namespace {

// A document of two sections; the first holds two chapters of two pages each.
class TOCViewTest : public WindowDocumentTest
{
protected:
    void SetUp() override
    {
        WindowDocumentTest::SetUp();
        window.setDocument(document);
        setContentViewStateOf(document, &window);
        ObjectContext &context = *document->objectContext();
        secondChapter = test::insertChapter(context, section(), 2);
        pages = {page(), test::insertPage(context, chapter(), 2), test::insertPage(context, secondChapter, 1),
                 test::insertPage(context, secondChapter, 2)};
        secondSection = test::insertSection(context, 2);
        context.processPendingChanges();
    }

    TableOfContentObject &tocObject() const
    {
        return *dynamic_cast<TableOfContentObject *>(document->pageController()->dynamicPage(DynamicPageType::tableOfContent));
    }

    std::unique_ptr<TOCView> makeView()
    {
        auto view = std::make_unique<TOCView>(tocObject(), ViewEnv{document, &window, {}});
        view->resize(800, 600);
        settle(*view);
        return view;
    }

    // A view shown in the active window with the first section open, for keyboard tests.
    std::unique_ptr<TOCView> makeActiveViewWithSectionOpen()
    {
        auto view = makeView();
        sectionLine(*view, section())->tap(Qt::ShiftModifier);
        settle(*view);
        view->show();
        QApplication::setActiveWindow(view.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view;
    }

    // Runs every pending refresh of the page and of the lines it made, as the event loop would.
    static void settle(QWidget &)
    {
        for (int round = 0; round < 10; ++round)
            test::drainMainQueue();
        QCoreApplication::processEvents();
    }

    SectionHeaderLine *sectionLine(TOCView &view, Section *of) const { return view.sections()->sectionLine(of->id()); }
    template<typename Line, typename Object>
    static Line *childLine(OutlineLine *parent, const Object *of)
    {
        return parent ? qobject_cast<Line *>(parent->childLine(of->id())) : nullptr;
    }

    // Each printed row's texts joined by "|".
    static QStringList rowTexts(const PagePrint_TOCView &view)
    {
        QStringList texts;
        for (const PrintedRow &row : view.rows()->rows()) {
            QStringList parts;
            for (const PrintedRowText &text : row.texts)
                parts << text.text;
            texts << parts.join(QLatin1Char('|'));
        }
        return texts;
    }

    ContentViewState window;
    Chapter *secondChapter = nullptr;
    QList<Page *> pages;
    Section *secondSection = nullptr;
};

// The contents show the sections in their order and numbered at once after a section is dropped above
// another, and after its undo and redo; a new section gets its line and a deleted one loses it.
TEST_F(TOCViewTest, SectionLinesFollowMovesAdditionsAndDeletions)
{
    const std::unique_ptr<TOCView> view = makeView();
    view->show();
    // Each section in stored order as its line shows it ("Section 2 - "), "out of order" when it is not
    // drawn below the one before, "none" without a line.
    const auto shown = [&] {
        settle(*view);
        QStringList lines;
        int lastY = -1;
        for (Section *each : document->sortedSections()) {
            const SectionHeaderLine *line = sectionLine(*view, each);
            if (!line) {
                lines << QStringLiteral("none");
                continue;
            }
            const int y = line->mapTo(view.get(), QPoint(0, 0)).y();
            lines << (y > lastY ? line->numberText()->text() : QStringLiteral("out of order"));
            lastY = y;
        }
        return lines.join(QLatin1Char('|')).toStdString();
    };
    ASSERT_EQ(shown(), "Section 1 - |Section 2 - ");
    Section *first = section();

    runStructureMoveUndoStep(*secondSection, QStringLiteral("Move"),
                             [&] { return moveDroppedSection(secondSection, first, DropPosition::above); });
    ASSERT_EQ(document->sortedSections(), (QList<Section *>{secondSection, first}));
    EXPECT_EQ(shown(), "Section 1 - |Section 2 - ");
    EXPECT_LT(sectionLine(*view, secondSection)->y(), sectionLine(*view, first)->y());
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(shown(), "Section 1 - |Section 2 - ");
    EXPECT_LT(sectionLine(*view, first)->y(), sectionLine(*view, secondSection)->y());
    ASSERT_TRUE(undoManager.redo());
    EXPECT_EQ(shown(), "Section 1 - |Section 2 - ");
    EXPECT_LT(sectionLine(*view, secondSection)->y(), sectionLine(*view, first)->y());

    test::insertSection(*document->objectContext(), 3);
    EXPECT_EQ(shown(), "Section 1 - |Section 2 - |Section 3 - ");
    ASSERT_TRUE(document->objectContext()->deleteObject(first).ok());
    EXPECT_EQ(shown(), "Section 1 - |Section 2 - ");
    EXPECT_EQ(view->sections()->sectionLineCount(), 2);
}

// The arrow's rules: Ctrl adds to the level's selection or takes out, a plain click then only empties the
// selection, and only then opens; Alt on a chapter also opens its pages, on a section its chapters and
// their pages.
TEST_F(TOCViewTest, ArrowTapRulesWithModifiers)
{
    auto view = makeView();
    TOCViewState &state = *view->viewState();
    SectionHeaderLine *first = sectionLine(*view, section());
    ASSERT_NE(first, nullptr);

    first->tap(Qt::NoModifier);
    settle(*view);
    EXPECT_TRUE(state.sectionDisplayStatus(section()));
    auto *chapterLine = childLine<TOCViewChapterHeaderLine>(first, chapter());
    ASSERT_NE(chapterLine, nullptr);

    chapterLine->tap(Qt::ControlModifier);
    EXPECT_TRUE(state.selectedChapters.contains(chapter()));
    chapterLine->tap(Qt::NoModifier);
    EXPECT_TRUE(state.selectedChapters.isEmpty());
    EXPECT_FALSE(state.chapterDisplayStatus(chapter()));

    chapterLine->tap(Qt::AltModifier);
    EXPECT_TRUE(state.chapterDisplayStatus(chapter()));
    EXPECT_TRUE(state.pageDisplayStatus(pages[0]));
    EXPECT_TRUE(state.pageDisplayStatus(pages[1]));
    EXPECT_FALSE(state.pageDisplayStatus(pages[2]));

    first->tap(Qt::NoModifier); // close
    first->tap(Qt::ShiftModifier); // open with everything below (Shift where the window manager takes Alt)
    for (Page *page : pages)
        EXPECT_TRUE(state.pageDisplayStatus(page));
    EXPECT_TRUE(state.chapterDisplayStatus(secondChapter));
    first->tap(Qt::AltModifier);
    EXPECT_FALSE(state.sectionDisplayStatus(section()));
    EXPECT_FALSE(state.chapterDisplayStatus(secondChapter));
    EXPECT_FALSE(state.pageDisplayStatus(pages[3]));
}

TEST_F(TOCViewTest, HeaderTitleAndHiddenLevels)
{
    section()->setHidden(true);
    auto view = makeView();
    EXPECT_EQ(view->title()->text(), QStringLiteral("Table of Contents"));
    EXPECT_EQ(view->headerLine()->pageNumberText(), QStringLiteral("1 (%1)").arg(document->lastPageNumber()));
    EXPECT_EQ(TOCPageHeaderLine::textFor(nullptr), QStringLiteral("1 (0)"));

    // A hidden section shows no title row, only its chapters.
    SectionHeaderLine *hidden = sectionLine(*view, section());
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->row()->headerWidget()->isHidden());
    EXPECT_NE(childLine<TOCViewChapterHeaderLine>(hidden, chapter()), nullptr);
    EXPECT_EQ(view->sections()->sectionLineCount(), 2);

    auto *chapterLine = childLine<TOCViewChapterHeaderLine>(hidden, chapter());
    std::unique_ptr<QMenu> menu(chapterLine->makeContextMenu(nullptr));
    QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Show Higher Level"));
    EXPECT_TRUE(actions[1]->isEnabled());
    actions[1]->trigger();
    EXPECT_FALSE(section()->hidden());
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Show Higher Level"));
}

// The open levels survive leaving the page (stored on disappearance) and come back on the next one.
TEST_F(TOCViewTest, OpenLevelsComeBackAfterLeavingThePage)
{
    {
        auto view = makeView();
        sectionLine(*view, section())->tap(Qt::AltModifier);
        view->willDisappear();
    }
    auto again = makeView();
    EXPECT_TRUE(again->viewState()->sectionDisplayStatus(section()));
    EXPECT_TRUE(again->viewState()->pageDisplayStatus(pages[3]));
    EXPECT_NE(childLine<TOCViewChapterHeaderLine>(sectionLine(*again, section()), secondChapter), nullptr);
}

// Only lists with entries get a line, and the number shows the list page.
TEST_F(TOCViewTest, ListPageLinesNameNonEmptyListsOnly)
{
    auto empty = makeView();
    EXPECT_TRUE(empty->sections()->listPageLines()->lineTitles().isEmpty());
    empty.reset();

    auto *figure = document->objectContext()->insert<Figure>(EntityName::figure);
    figure->setParagraph(page()->sortedParagraphs().value(0));
    document->objectContext()->processPendingChanges();
    auto view = makeView();
    EXPECT_EQ(view->sections()->listPageLines()->lineTitles(), QStringList{QStringLiteral("List of Figures")});
    view->sections()->listPageLines()->numberLink(DynamicPageType::listOfFigures)->click();
    EXPECT_EQ(document->pageController()->displayedObjectID().type(), DisplayableType::listOfFigures);
}

// The list-page lines follow changes made while the page is shown (an undo, a command of the Document
// menu): a list that gains its first entry gets its line, a page added before the lists renumbers them,
// and a list that loses its last entry loses its line.
TEST_F(TOCViewTest, ListPageLinesFollowChangesWhileShown)
{
    auto view = makeView();
    DynamicPagesLines *lines = view->sections()->listPageLines();
    ObjectContext &context = *document->objectContext();
    auto *figures = dynamic_cast<ListObjectProtocol *>(document->pageController()->dynamicPage(DynamicPageType::listOfFigures));
    ASSERT_NE(figures, nullptr);

    auto *figure = context.insert<Figure>(EntityName::figure);
    figure->setParagraph(page()->sortedParagraphs().value(0));
    context.processPendingChanges();
    settle(*view);
    ASSERT_EQ(lines->lineTitles(), QStringList{QStringLiteral("List of Figures")});
    const qint64 numberBefore = lines->numberLink(DynamicPageType::listOfFigures)->text().toLongLong();
    EXPECT_EQ(numberBefore, figures->pageNumber());

    test::insertPage(context, secondChapter, 3);
    context.processPendingChanges();
    settle(*view);
    EXPECT_EQ(figures->pageNumber(), numberBefore + 1);
    EXPECT_EQ(lines->numberLink(DynamicPageType::listOfFigures)->text(), QString::number(numberBefore + 1));

    ASSERT_TRUE(context.deleteObject(figure).ok());
    context.processPendingChanges();
    settle(*view);
    EXPECT_TRUE(lines->lineTitles().isEmpty());
}

// A print of the whole document opens every level; a print of the page shows what the window shows.
TEST_F(TOCViewTest, PrintedContentsOpenWhatTheWindowShowsOrEverything)
{
    {
        auto view = makeView();
        sectionLine(*view, secondSection)->tap(Qt::NoModifier);
        view->willDisappear();
    }
    const auto printed = [&](bool whole) {
        return std::make_unique<PagePrint_TOCView>(
            tocObject(), PrintedViewContext{document, 1.0, whole, 500, window.windowViewsStates()});
    };
    auto asShown = printed(false);
    asShown->layoutForWidth(500);
    EXPECT_TRUE(asShown->viewState()->sectionDisplayStatus(secondSection));
    // The first section is closed, the second open with no chapters: one row each.
    EXPECT_EQ(rowTexts(*asShown), QStringList({QStringLiteral("Section 1 - |Title|2"), QStringLiteral("Section 2 - |9")}));

    auto whole = printed(true);
    const int height = whole->layoutForWidth(500);
    EXPECT_GT(height, asShown->layoutForWidth(500));
    // Every level open: sections, chapters, pages and the first page's paragraph.
    const std::vector<PrintedRow> &rows = whole->rows()->rows();
    ASSERT_EQ(rows.size(), 2 + 2 + 4 + 1);
    EXPECT_TRUE(rowTexts(*whole).value(5).startsWith(QStringLiteral("Chapter 2 - |")));
    // A printed page ends above the row it would cut, any row of any level, and nothing is above the first.
    const QPointF origin = whole->rows()->pos();
    for (const PrintedRow &row : rows) {
        const QRectF inView(origin.x(), origin.y() + row.top, whole->rows()->width(), row.height);
        EXPECT_EQ(whole->lineRectAt(inView.top()), inView);
        EXPECT_EQ(whole->lineRectAt(inView.bottom() - 0.5), inView);
        EXPECT_LE(inView.bottom(), height);
    }
    EXPECT_TRUE(whole->lineRectAt(origin.y() - 1).isNull());
}

// The printed rows stand where the line widgets of the contents stand and show what they show: the same
// column of lines made for the print run, every level open, a hidden chapter showing only its pages.
TEST_F(TOCViewTest, PrintedContentsRowsMatchTheLineWidgets)
{
    ObjectContext &objects = *document->objectContext();
    chapter()->setHidden(true);
    secondSection->setTitle(QStringLiteral("Second section"));
    secondChapter->setTitle(QStringLiteral("Second chapter"));
    for (int index = 1; index < pages.size(); ++index)
        test::insertParagraph(objects, pages[index], 1);
    for (int index = 0; index < pages.size(); ++index) {
        pages[index]->setTitle(QStringLiteral("Page title %1").arg(index));
        pages[index]->sortedParagraphs().value(0)->setTitle(QStringLiteral("Paragraph title %1").arg(index));
    }
    objects.processPendingChanges();
    // At the window's scale and at a smaller print scale.
    for (const double scale : {1.0, 0.6}) {
        SCOPED_TRACE(scale);
        const PrintedViewContext context{document, scale, true, 500, window.windowViewsStates()};
        PagePrint_TOCView printed(tocObject(), context);
        printed.layoutForWidth(500);

        auto outline = std::make_shared<OutlineContext>();
        outline->env.print.printing = true;
        outline->env.print.contentScaleFactor = scale;
        outline->document = document;
        outline->allLevelsOpen = true;
        outline->printScale = scale;
        TOCViewState state;
        state.setUpForPrint(&tocObject(), context.windowViewsStates);
        QWidget holder;
        auto *column = new TOCSectionColumn(TOCLineEnv{outline, &state}, 0, &holder);
        auto *layout = new QVBoxLayout(&holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(column);
        for (int round = 0; round < 8; ++round)
            for (RefreshingView *line : column->findChildren<RefreshingView *>())
                line->refreshNow();
        // Shown, so every nested line lays out its own row.
        holder.setFixedWidth(printed.rows()->width());
        holder.show();
        QCoreApplication::processEvents();

        // Each shown title row and paragraph line of the widgets: its rectangle, where its title starts and
        // its page number, if any, which ends at the right edge.
        struct WidgetLine
        {
            QRect rect;
            QString title;
            int titleX;
            QString pageNumber;
        };
        std::vector<WidgetLine> widgetLines;
        for (const OutlineLine *line : column->findChildren<OutlineLine *>()) {
            const QWidget *row = line->row()->headerWidget();
            if (row->isHidden())
                continue;
            widgetLines.push_back({QRect(row->mapTo(column, QPoint()), row->size()), line->titleField()->text(),
                                   line->titleField()->mapTo(column, QPoint()).x() + 2, line->numberLink()->text()});
            EXPECT_EQ(line->numberLink()->mapTo(column, QPoint()).x() + line->numberLink()->width(), column->width());
        }
        for (const TOCViewParagraphHeaderLine *line : column->findChildren<TOCViewParagraphHeaderLine *>())
            widgetLines.push_back({QRect(line->mapTo(column, QPoint()), line->size()), line->titleField()->text(),
                                   line->titleField()->mapTo(column, QPoint()).x() + 2, QString()});
        std::sort(widgetLines.begin(), widgetLines.end(), [](const WidgetLine &a, const WidgetLine &b) { return a.rect.top() < b.rect.top(); });

        const std::vector<PrintedRow> &rows = printed.rows()->rows();
        ASSERT_EQ(rows.size(), widgetLines.size());
        ASSERT_EQ(rows.size(), 2 + 1 + 4 + pages.size()) << "Two sections, one shown chapter, four pages and their paragraphs.";
        for (std::size_t index = 0; index < rows.size(); ++index) {
            SCOPED_TRACE(widgetLines[index].title.toStdString());
            const PrintedRow &row = rows[index];
            EXPECT_EQ(QRectF(row.left, row.top, 0, row.height), QRectF(widgetLines[index].rect.left(), widgetLines[index].rect.top(), 0, widgetLines[index].rect.height()));
            const auto title = std::find_if(row.texts.cbegin(), row.texts.cend(), [&](const PrintedRowText &text) { return text.text == widgetLines[index].title; });
            ASSERT_NE(title, row.texts.cend());
            EXPECT_EQ(row.left + title->x, widgetLines[index].titleX);
            if (!widgetLines[index].pageNumber.isEmpty()) {
                const PrintedRowText &number = row.texts.back();
                EXPECT_EQ(number.text, widgetLines[index].pageNumber);
                EXPECT_TRUE(number.alignedRight);
                EXPECT_EQ(number.x, 0);
            }
        }
    }
}

} // namespace

namespace {

// A long document gets section lines as the reader scrolls near them; the list-page lines wait for the
// last section, and the printed form makes every line at once.
TEST_F(TOCViewTest, SectionLinesComeAsTheReaderScrollsNearThem)
{
    ObjectContext &context = *document->objectContext();
    for (int index = 0; index < 3 * TOCView::sectionLineBatch; ++index)
        test::insertSection(context, 3 + index);
    context.processPendingChanges();
    const QList<Section *> sections = document->sortedSections();

    auto view = makeView();
    view->show();
    settle(*view);
    EXPECT_LT(view->sections()->sectionLineCount(), sections.size());
    EXPECT_EQ(sectionLine(*view, sections.constLast()), nullptr);
    EXPECT_TRUE(view->sections()->listPageLines()->isHidden());

    QScrollBar *scrollBar = view->listArea()->verticalScrollBar();
    for (int round = 0; round < 20 && view->sections()->hasSectionsWithoutLines(); ++round) {
        scrollBar->setValue(scrollBar->maximum());
        settle(*view);
    }
    EXPECT_EQ(view->sections()->sectionLineCount(), sections.size());
    EXPECT_NE(sectionLine(*view, sections.constLast()), nullptr);
    EXPECT_FALSE(view->sections()->listPageLines()->isHidden());

    PagePrint_TOCView printed(tocObject(), PrintedViewContext{document, 1.0, false, 500, window.windowViewsStates()});
    EXPECT_EQ(printed.rows()->rows().size(), std::size_t(sections.size()));
}

// The contents of a section opened to every level above a closed one, taken to the end of their range in
// one jump, show the last line, the list page's, at the view's bottom. The list-page lines come only with
// the last section's line, which the jump makes: the column grows after the scroll reached its end.
TEST_F(TOCViewTest, ContentsTakenToTheEndShowTheLastLine)
{
    ObjectContext &context = *document->objectContext();
    for (int chapterNumber = 3; chapterNumber <= 12; ++chapterNumber) {
        Chapter *added = test::insertChapter(context, section(), chapterNumber);
        for (int pageNumber = 1; pageNumber <= 30; ++pageNumber)
            test::insertPage(context, added, pageNumber);
    }
    auto *figure = context.insert<Figure>(EntityName::figure);
    figure->setParagraph(page()->sortedParagraphs().value(0));
    context.processPendingChanges();

    auto view = makeView();
    view->show();
    settle(*view);
    sectionLine(*view, section())->tap(Qt::ShiftModifier);
    settle(*view);
    EXPECT_TRUE(view->sections()->listPageLines()->isHidden());

    QScrollBar *scrollBar = view->listArea()->verticalScrollBar();
    scrollBar->setValue(scrollBar->maximum());
    settle(*view);
    const DynamicPagesLines *lastLines = view->sections()->listPageLines();
    ASSERT_FALSE(lastLines->isHidden());
    EXPECT_EQ(scrollBar->value(), scrollBar->maximum());
    QWidget *viewport = view->listArea()->viewport();
    EXPECT_EQ(lastLines->mapTo(viewport, QPoint(0, lastLines->height())).y(), viewport->height());
}

} // namespace

namespace {

// Enter, move and drop as a drag over the line's header would: the enter picks the widget that takes the
// rest.
void dragOntoLine(QWidget *header, const QMimeData &data, double y)
{
    QDragEnterEvent enter(QPoint(10, qRound(y)), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header, &enter);
    QDragMoveEvent move(QPoint(10, qRound(y)), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header, &move);
    QDropEvent drop(QPointF(10, y), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header, &drop);
}

// A page dragged from one chapter onto the upper half of the first page line of another lands first there,
// although both pages carry the same sort number; a chapter dropped on a page line is refused.
TEST_F(TOCViewTest, APageDroppedOnAnotherChaptersPageLineLandsBesideIt)
{
    auto view = makeView();
    view->show();
    SectionHeaderLine *first = sectionLine(*view, section());
    first->tap(Qt::AltModifier);
    settle(*view);
    auto *chapterLine = childLine<TOCViewChapterHeaderLine>(first, chapter());
    auto *targetLine = childLine<TOCViewPageHeaderLine>(chapterLine, pages[0]);
    ASSERT_NE(targetLine, nullptr);
    ASSERT_EQ(pages[0]->pageSortNumber(), pages[2]->pageSortNumber()) << "The fixture needs a tie.";

    const std::unique_ptr<QMimeData> chapterData = StructurePasteboard::mimeData(*secondChapter);
    dragOntoLine(targetLine->row()->headerWidget(), *chapterData, 1);
    settle(*view);
    EXPECT_EQ(secondChapter->section(), section());
    EXPECT_EQ(pages[0]->chapter(), chapter());

    const std::unique_ptr<QMimeData> pageData = StructurePasteboard::mimeData(*pages[2]);
    dragOntoLine(targetLine->row()->headerWidget(), *pageData, 1);
    settle(*view);
    EXPECT_EQ(pages[2]->chapter(), chapter());
    EXPECT_EQ(chapter()->sortedPages(), (QList<Page *>{pages[2], pages[0], pages[1]}));
    EXPECT_EQ(secondChapter->sortedPages(), QList<Page *>{pages[3]});
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Move Page"));
}

// A drag entering a painted title row makes the row, which takes the drag, shows where it would land and
// takes the drop; entering below the row, among the lines below, it is refused there.
TEST_F(TOCViewTest, ADragEnteringAPaintedRowMakesTheRowThatTakesIt)
{
    auto view = makeView();
    sectionLine(*view, section())->tap(Qt::AltModifier);
    settle(*view);
    auto *chapterLine = childLine<TOCViewChapterHeaderLine>(sectionLine(*view, section()), chapter());
    ASSERT_NE(chapterLine, nullptr);
    ASSERT_FALSE(chapterLine->hasHeaderWidgets());
    const std::unique_ptr<QMimeData> pageData = StructurePasteboard::mimeData(*pages[2]);

    QDragEnterEvent below(QPoint(10, chapterLine->height() - 2), Qt::MoveAction, pageData.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(chapterLine, &below);
    EXPECT_EQ(below.dropAction(), Qt::IgnoreAction);
    EXPECT_FALSE(chapterLine->hasHeaderWidgets());

    auto *pageLine = childLine<TOCViewPageHeaderLine>(chapterLine, pages[0]);
    ASSERT_NE(pageLine, nullptr);
    QDragEnterEvent onRow(QPoint(10, 1), Qt::MoveAction, pageData.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pageLine, &onRow);
    EXPECT_TRUE(onRow.isAccepted());
    EXPECT_TRUE(pageLine->hasHeaderWidgets());
    EXPECT_EQ(pageLine->dropPosition(), DropPosition::above);
    // Released before the pointer moved on, the drop still reaches the row.
    QDropEvent drop(QPointF(10, 1), Qt::MoveAction, pageData.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pageLine, &drop);
    EXPECT_TRUE(drop.isAccepted());
    settle(*view);
    EXPECT_EQ(chapter()->sortedPages(), (QList<Page *>{pages[2], pages[0], pages[1]}));
}

} // namespace

// The keyboard's place on the contents page can be seen and moved. The title being edited stands on a
// tint; Down and Up go on to the title of the next or previous line, ending the edit of the one left;
// Tab goes from a title to its line's page number.
TEST_F(TOCViewTest, TheTitleBeingEditedIsTintedAndUpDownAndTabMoveOn)
{
    auto view = makeActiveViewWithSectionOpen();
    OutlineTitleField *sectionTitle = sectionLine(*view, section())->titleField();
    auto *chapterLine = childLine<TOCViewChapterHeaderLine>(sectionLine(*view, section()), chapter());
    ASSERT_NE(chapterLine, nullptr);
    OutlineTitleField *chapterTitle = chapterLine->titleField();
    const QPoint corner(1, 1);
    const QRgb plain = sectionTitle->grab().toImage().pixel(corner);

    QTest::mouseClick(sectionTitle, Qt::LeftButton, {}, QPoint(4, 4));
    settle(*view);
    EXPECT_NE(sectionTitle->grab().toImage().pixel(corner), plain) << "the title being edited is not marked";

    QTest::keyClick(sectionTitle->editor(), Qt::Key_Down);
    settle(*view);
    ASSERT_NE(chapterTitle->editor(), nullptr);
    EXPECT_TRUE(chapterTitle->editor()->hasFocus());
    EXPECT_EQ(sectionTitle->editor(), nullptr) << "the title left behind is still being edited";
    EXPECT_EQ(sectionTitle->grab().toImage().pixel(corner), plain);

    QTest::keyClick(chapterTitle->editor(), Qt::Key_Up);
    settle(*view);
    ASSERT_NE(sectionTitle->editor(), nullptr);
    EXPECT_TRUE(sectionTitle->editor()->hasFocus());

    QTest::keyClick(sectionTitle->editor(), Qt::Key_Tab);
    settle(*view);
    EXPECT_TRUE(sectionLine(*view, section())->numberLink()->hasFocus());
}

// The arrow of a painted line, reached by Tab, opens and closes the line with Space as a click does, and
// Tab goes on from it to the line's title.
TEST_F(TOCViewTest, SpaceOnAnArrowReachedByTabOpensItsLine)
{
    auto view = makeActiveViewWithSectionOpen();
    SectionHeaderLine *line = sectionLine(*view, secondSection);
    ASSERT_NE(line, nullptr);
    ASSERT_FALSE(line->hasHeaderWidgets());
    line->setFocus(Qt::TabFocusReason);
    DisclosureArrow *arrow = line->row()->arrow();
    ASSERT_TRUE(arrow->hasFocus());
    const bool wasOpen = view->viewState()->sectionDisplayStatus(secondSection);
    QTest::keyClick(arrow, Qt::Key_Space);
    settle(*view);
    EXPECT_NE(view->viewState()->sectionDisplayStatus(secondSection), wasOpen);
    ASSERT_TRUE(arrow->hasFocus());
    QTest::keyClick(arrow, Qt::Key_Tab);
    settle(*view);
    ASSERT_NE(line->titleField()->editor(), nullptr);
    EXPECT_TRUE(line->titleField()->editor()->hasFocus());
}

// A page number reached with the keyboard is framed, and Return or Space follows it as a click does.
TEST_F(TOCViewTest, APageNumberWithTheFocusIsFramedAndFollowedWithReturnOrSpace)
{
    auto view = makeActiveViewWithSectionOpen();
    auto *chapterLine = childLine<TOCViewChapterHeaderLine>(sectionLine(*view, section()), chapter());
    ASSERT_NE(chapterLine, nullptr);

    for (const auto &[key, page] : {std::pair{Qt::Key_Return, pages[0]}, std::pair{Qt::Key_Space, pages[1]}}) {
        auto *pageLine = childLine<TOCViewPageHeaderLine>(chapterLine, page);
        ASSERT_NE(pageLine, nullptr);
        OutlineLink *link = pageLine->numberLink();
        const QImage plain = link->grab().toImage();
        link->setFocus(Qt::TabFocusReason);
        EXPECT_NE(link->grab().toImage(), plain) << "the page number with the focus is not framed";
        QTest::keyClick(link, key);
        EXPECT_EQ(document->pageController()->displayedObjectID(), page->id());
    }
}

namespace {

// The page's pixels under a line's title row, as the reader sees them.
QImage titleRowImage(TOCView &view, OutlineLine &line)
{
    const int height = qRound(line.titleHeight());
    return view.grab(QRect(line.mapTo(&view, QPoint()), QSize(line.width(), height))).toImage();
}

// A painted title row looks as the row of widgets the line makes when asked, pixel for pixel, at every
// level, selected or not, zoomed or not, and asks for the same size.
TEST_F(TOCViewTest, PaintedTitleRowsLookLikeTheirWidgets)
{
    chapter()->setTitle(QStringLiteral("Cell division"));
    page()->setTitle(QStringLiteral("Mitosis"));
    document->objectContext()->processPendingChanges();
    for (const double scale : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        window.setScaleFactor(scale);
        auto view = makeView();
        view->viewState()->setChapterDisplayStatus(true, chapter());
        view->viewState()->selectedChapters = {chapter()};
        sectionLine(*view, section())->tap(Qt::NoModifier);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle(*view);
        SectionHeaderLine *first = sectionLine(*view, section());
        auto *chapterLine = childLine<TOCViewChapterHeaderLine>(first, chapter());
        auto *pageLine = childLine<TOCViewPageHeaderLine>(chapterLine, page());
        ASSERT_NE(pageLine, nullptr) << scale;
        for (OutlineLine *line : std::initializer_list<OutlineLine *>{first, chapterLine, pageLine}) {
            ASSERT_FALSE(line->hasHeaderWidgets()) << scale;
            const QImage painted = titleRowImage(*view, *line);
            const QSize hint = line->sizeHint();
            const QSize minimum = line->minimumSizeHint();
            line->row();
            settle(*view);
            ASSERT_TRUE(line->hasHeaderWidgets());
            EXPECT_EQ(line->sizeHint(), hint) << scale << " " << line->metaObject()->className();
            EXPECT_EQ(line->minimumSizeHint(), minimum) << scale << " " << line->metaObject()->className();
            EXPECT_EQ(titleRowImage(*view, *line), painted) << scale << " " << line->metaObject()->className();
        }
        EXPECT_TRUE(chapterLine->isSelected());
    }
}

// On a painted line the arrow opens and closes (Alt: every level below), the page number shows its page
// and the context menu comes, all without widgets; a press on the title makes the field, focused, and
// typing renames, and Down goes on to the painted title below; Tab onto a painted line goes on to its
// arrow.
TEST_F(TOCViewTest, PaintedLinesWorkAndMakeTheirWidgetsOnlyToEdit)
{
    auto view = makeView();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    settle(*view);
    TOCViewState &state = *view->viewState();
    SectionHeaderLine *first = sectionLine(*view, section());
    ASSERT_NE(first, nullptr);
    const PrintedRow &row = first->headerPicture();
    const QPoint arrow(12, qRound(row.arrowTop) + 12);

    QTest::mouseClick(first, Qt::LeftButton, Qt::AltModifier, arrow);
    settle(*view);
    EXPECT_TRUE(state.sectionDisplayStatus(section()));
    EXPECT_TRUE(state.chapterDisplayStatus(secondChapter));
    EXPECT_TRUE(state.pageDisplayStatus(pages[3]));
    QTest::mouseClick(first, Qt::LeftButton, Qt::AltModifier, arrow);
    settle(*view);
    EXPECT_FALSE(state.sectionDisplayStatus(section()));
    QTest::mouseClick(first, Qt::LeftButton, {}, arrow);
    settle(*view);
    EXPECT_TRUE(state.sectionDisplayStatus(section()));

    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() - 5, qRound(row.height / 2)));
    EXPECT_EQ(document->pageController()->displayedObjectID(), section()->id());
    EXPECT_FALSE(first->hasHeaderWidgets());

    // The menu of a painted row is the line's own.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(40, qRound(row.height / 2)),
                                first->mapToGlobal(QPoint(40, qRound(row.height / 2))));
    QApplication::sendEvent(first, &menuEvent);
    QMenu *menu = first->findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().value(0)->text(), QStringLiteral("Hide"));
    menu->close();
    EXPECT_FALSE(first->hasHeaderWidgets());

    auto *chapterLine = childLine<TOCViewChapterHeaderLine>(first, chapter());
    ASSERT_NE(chapterLine, nullptr);
    ASSERT_FALSE(chapterLine->hasHeaderWidgets());
    const QRect title = chapterLine->paintedTitleRect();
    ASSERT_FALSE(title.isNull());
    const QString before = chapter()->title();
    QTest::mouseClick(chapterLine, Qt::LeftButton, {}, QPoint(title.right() - 2, title.center().y()));
    ASSERT_TRUE(chapterLine->hasHeaderWidgets());
    EXPECT_FALSE(first->hasHeaderWidgets());
    QLineEdit *editor = chapterLine->titleField()->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClicks(editor, QStringLiteral("x"));
    EXPECT_EQ(chapter()->title(), before + QStringLiteral("x"));

    // Down goes on to the painted title below, which becomes a field being edited.
    auto *secondLine = childLine<TOCViewChapterHeaderLine>(first, secondChapter);
    ASSERT_NE(secondLine, nullptr);
    ASSERT_FALSE(secondLine->hasHeaderWidgets());
    QTest::keyClick(editor, Qt::Key_Down);
    ASSERT_TRUE(secondLine->hasHeaderWidgets());
    EXPECT_EQ(QApplication::focusWidget(), secondLine->titleField()->editor());

    auto *secondSection = sectionLine(*view, this->secondSection);
    ASSERT_NE(secondSection, nullptr);
    ASSERT_FALSE(secondSection->hasHeaderWidgets());
    secondSection->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(secondSection->hasHeaderWidgets());
    EXPECT_TRUE(secondSection->row()->arrow()->hasFocus());
}

} // namespace
