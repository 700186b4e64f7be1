#include "StructureFixture.h"

#include "model/DocumentRegistry.h"
#include "structure/ChapterView.h"
#include "structure/ChapterViewPageHeaderLine.h"
#include "structure/ChapterViewParagraphHeaderLine.h"
#include "print/PrintDocument.h"
#include "structure/OutlinePrintView.h"
#include "structure/PageView.h"
#include "structure/SectionView.h"
#include "structure/SectionViewChapterHeaderLine.h"
#include "structure/SectionViewPageHeaderLine.h"
#include "structure/SectionViewParagraphHeaderLine.h"
#include "structure/StructureDropDelegate.h"
#include "window/ContentViewState.h"
#include "window/DisclosureArrow.h"
#include "window/WindowContentViewState.h"
#include "support/ReadOnlyDocumentStandIn.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

using namespace qw;

namespace {

// A window document with two chapters of three pages each; the first page has a paragraph with a
// sub-paragraph that has one of its own.
class OutlineViewsTest : public StructureDocumentTest
{
protected:
    void SetUp() override
    {
        StructureDocumentTest::SetUp();
        window.setDocument(document);
        setContentViewStateOf(document, &window);
        section()->setTitle(QStringLiteral("Biology"));
        chapter()->setTitle(QStringLiteral("Cells"));
        page()->setTitle(QStringLiteral("A"));
        pageNamed(chapter(), QStringLiteral("B"), 2.0);
        pageNamed(chapter(), QStringLiteral("C"), 3.0);
        second = chapterNamed(section(), QStringLiteral("Plants"), 2.0);
        pageNamed(second, QStringLiteral("D"), 1.0);
        top = page()->firstParagraph();
        child = subParagraphNamed(top, QStringLiteral("Child"), 1.0);
        grandchild = subParagraphNamed(child, QStringLiteral("Grandchild"), 1.0);
        startRecording();
    }
    void TearDown() override
    {
        setContentViewStateOf(document, nullptr);
        StructureDocumentTest::TearDown();
    }

    ViewEnv env() { return ViewEnv{document, &window, {}}; }
    static void settle() { qw::test::drainMainQueue(); }

    ContentViewState window;
    Chapter *second = nullptr;
    Paragraph *top = nullptr;
    Paragraph *child = nullptr;
    Paragraph *grandchild = nullptr;
};

// The tap rules of the arrow, line by line: Ctrl selects (framing the line) without opening, a plain
// tap while something is selected only clears the selection, then a plain tap opens, and Alt or Shift
// opens the levels below with the line.
TEST_F(OutlineViewsTest, ChapterPageLinesFollowTheTapRules)
{
    ChapterView view(chapter(), windowOutlineContext(env()));
    ChapterViewPageHeaderLine *lineA = view.pageLine(page());
    ChapterViewPageHeaderLine *lineB = view.pageLine(chapter()->sortedPages()[1]);
    ASSERT_TRUE(lineA && lineB);
    ChapterViewState &state = view.viewState();

    lineA->tap(Qt::ControlModifier);
    settle();
    EXPECT_TRUE(state.selectedPages.contains(page()));
    EXPECT_TRUE(lineA->row()->isSelected());
    EXPECT_FALSE(state.pageDisplayStatus(page()));

    lineB->tap(Qt::NoModifier); // clears only
    settle();
    EXPECT_TRUE(state.selectedPages.isEmpty());
    EXPECT_FALSE(lineA->row()->isSelected());
    EXPECT_FALSE(state.pageDisplayStatus(lineB->page()));

    lineA->tap(Qt::NoModifier);
    settle();
    EXPECT_TRUE(state.pageDisplayStatus(page()));
    EXPECT_FALSE(state.paragraphDisplayStatus(top));
    EXPECT_EQ(lineA->childLineCount(), 1);

    lineA->tap(Qt::NoModifier); // close
    for (Qt::KeyboardModifier optionKey : {Qt::AltModifier, Qt::ShiftModifier}) {
        lineA->tap(optionKey);
        settle();
        EXPECT_TRUE(state.pageDisplayStatus(page()));
        EXPECT_TRUE(state.paragraphDisplayStatus(top));
        EXPECT_TRUE(state.paragraphDisplayStatus(grandchild));
        auto *topLine = qobject_cast<ChapterViewParagraphHeaderLine *>(lineA->childLine(top->id()));
        ASSERT_NE(topLine, nullptr);
        EXPECT_EQ(topLine->childLineCount(), 1);
        lineA->tap(optionKey);
        settle();
        EXPECT_FALSE(state.pageDisplayStatus(page()));
        EXPECT_FALSE(state.paragraphDisplayStatus(child));
    }

    lineA->tap(Qt::ControlModifier | Qt::AltModifier); // Ctrl wins
    settle();
    EXPECT_TRUE(state.selectedPages.contains(page()));
    EXPECT_FALSE(state.pageDisplayStatus(page()));
}

// Alt on a chapter line opens every page of the chapter with it and closes them again.
TEST_F(OutlineViewsTest, AltTapOnAChapterLineOpensAndClosesAllItsPages)
{
    SectionView view(section(), windowOutlineContext(env()));
    SectionViewChapterHeaderLine *line = view.chapterLine(chapter());
    ASSERT_NE(line, nullptr);
    line->tap(Qt::AltModifier);
    settle();
    for (Page *page : chapter()->pages())
        EXPECT_TRUE(view.viewState().pageDisplayStatus(page)) << page->title().toStdString();
    EXPECT_EQ(line->childLineCount(), 3);
    EXPECT_FALSE(view.viewState().pageDisplayStatus(second->firstPage()));
    line->tap(Qt::AltModifier);
    settle();
    EXPECT_TRUE(view.viewState().pagesDisplayStatus().values().count(true) == 0);
    EXPECT_FALSE(view.viewState().chapterDisplayStatus(chapter()));
}

TEST_F(OutlineViewsTest, PagesShowTheirNumbersTitlesAndHeaderBars)
{
    SectionView sectionView(section(), windowOutlineContext(env()));
    EXPECT_EQ(sectionView.numberText()->text(), QStringLiteral("Section 1 - "));
    EXPECT_EQ(sectionView.titleField()->text(), QStringLiteral("Biology"));
    EXPECT_EQ(sectionView.headerLine()->pageNumberText(),
              QStringLiteral("%1 (%2)").arg(section()->pageNumber()).arg(document->lastPageNumber()));
    SectionViewChapterHeaderLine *plants = sectionView.chapterLine(second);
    EXPECT_EQ(plants->numberText()->text(), QStringLiteral("Chapter 2 - "));
    EXPECT_EQ(plants->numberLink()->text(), QString::number(second->pageNumber()));
    EXPECT_EQ(plants->row()->arrow()->toolTip().split('\n').size(), 4);

    ChapterView chapterView(second, windowOutlineContext(env()));
    EXPECT_EQ(chapterView.numberText()->text(), QStringLiteral("Chapter 2 - "));
    EXPECT_EQ(chapterView.headerLine()->tocLink()->text(), QStringLiteral("TOC"));
    EXPECT_EQ(chapterView.headerLine()->sectionLink()->text(), QStringLiteral("Section 1"));
    EXPECT_TRUE(chapterView.headerLine()->sectionLink()->isVisibleTo(&chapterView));
    section()->setHidden(true);
    settle();
    EXPECT_FALSE(chapterView.headerLine()->sectionLink()->isVisibleTo(&chapterView));

    // Typing into a title writes it; an emptied title shows the placeholder and stores "".
    QLineEdit *editor = chapterView.titleField()->beginEditing();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(second->title(), QString());
    EXPECT_TRUE(second->value(QStringLiteral("title")).isValid());
    EXPECT_EQ(chapterView.titleField()->placeholderText(), QStringLiteral("Chapter"));
    QTest::keyClicks(editor, QStringLiteral("Roots"));
    EXPECT_EQ(second->title(), QStringLiteral("Roots"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(chapterView.titleField()->text(), QStringLiteral("Roots"));
}

// A document whose package cannot be written.
// A read-only document's outline titles are shown, never edited.
TEST_F(OutlineViewsTest, AReadOnlyDocumentsTitlesAreNeverEdited)
{
    const qw::test::ReadOnlyDocumentStandIn readOnly(document);
    SectionView sectionView(section(), windowOutlineContext(env()));
    ChapterView chapterView(second, windowOutlineContext(env()));
    for (OutlineTitleField *title :
         {sectionView.titleField(), chapterView.titleField(), sectionView.chapterLine(second)->titleField()}) {
        EXPECT_TRUE(title->isReadOnly()) << title->text().toStdString();
        EXPECT_EQ(title->beginEditing(), nullptr) << title->text().toStdString();
    }
    EXPECT_EQ(second->title(), QStringLiteral("Plants"));
}

// "Hide" turns a chapter line into its page lines alone, always shown and taking no drops; a page
// line's "Show Higher Level" (enabled only then) brings the line back. Each is one undo step.
TEST_F(OutlineViewsTest, HiddenChaptersShowOnlyTheirPagesUntilShownAgain)
{
    SectionView view(section(), windowOutlineContext(env()));
    view.resize(600, 600);
    SectionViewChapterHeaderLine *line = view.chapterLine(chapter());
    std::unique_ptr<QMenu> menu = line->makeContextMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Hide"));
    menu->actions()[0]->trigger();
    settle();
    EXPECT_TRUE(chapter()->hidden());
    EXPECT_FALSE(line->row()->headerWidget()->isVisibleTo(line));
    EXPECT_FALSE(line->row()->acceptDrops());
    EXPECT_EQ(line->childLineCount(), 3);
    EXPECT_FALSE(view.viewState().chapterDisplayStatus(chapter()));

    SectionViewPageHeaderLine *pageLine = line->pageLine(page());
    ASSERT_NE(pageLine, nullptr);
    std::unique_ptr<QMenu> pageMenu = pageLine->makeContextMenu();
    EXPECT_EQ(pageMenu->actions()[0]->text(), QStringLiteral("Show Higher Level"));
    EXPECT_TRUE(pageMenu->actions()[0]->isEnabled());
    pageMenu->actions()[0]->trigger();
    settle();
    EXPECT_FALSE(chapter()->hidden());
    EXPECT_TRUE(line->row()->headerWidget()->isVisibleTo(line));
    EXPECT_FALSE(pageLine->makeContextMenu()->actions()[0]->isEnabled());

    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Show Higher Level"));
    ASSERT_TRUE(undoManager.undo());
    EXPECT_TRUE(chapter()->hidden());
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Hide"));
}

// A page dragged onto the lower half of another page's title line lands below it; Undo puts it back.
TEST_F(OutlineViewsTest, APageDroppedOnAPageLineMovesAndUndoes)
{
    SectionView view(section(), windowOutlineContext(env()));
    view.resize(600, 600);
    view.chapterLine(chapter())->tap(Qt::NoModifier);
    settle();
    view.show();
    QApplication::processEvents();
    SectionViewPageHeaderLine *lineC = view.chapterLine(chapter())->pageLine(chapter()->sortedPages()[2]);
    ASSERT_NE(lineC, nullptr);
    const auto data = StructurePasteboard::mimeData(*page());
    const QPointF lower(40, lineC->titleHeight() * 0.75);
    QDragEnterEvent enter(QPoint(40, 1), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lineC->row(), &enter);
    EXPECT_EQ(lineC->dropPosition(), DropPosition::above);
    QDragMoveEvent hover(lower.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lineC->row(), &hover);
    EXPECT_EQ(lineC->dropPosition(), DropPosition::below);
    EXPECT_EQ(lineC->row()->dropPosition(), DropPosition::below);
    QDropEvent drop(lower, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lineC->row(), &drop);
    settle();
    EXPECT_EQ(titles(chapter()->sortedPages()), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(lineC->dropPosition(), DropPosition::none);
    EXPECT_EQ(view.chapterLine(chapter())->childLineCount(), 3);

    ASSERT_TRUE(undoManager.undo());
    settle();
    EXPECT_EQ(titles(chapter()->sortedPages()), (QStringList{"A", "B", "C"}));
}

// The open flags are written into the window when the view goes, and the next view of the section
// shows them again.
TEST_F(OutlineViewsTest, OpenFlagsSurviveLeavingAndComingBack)
{
    {
        SectionView view(section(), windowOutlineContext(env()));
        view.chapterLine(second)->tap(Qt::NoModifier);
        settle();
        view.willDisappear();
    }
    SectionView again(section(), windowOutlineContext(env()));
    EXPECT_TRUE(again.viewState().chapterDisplayStatus(second));
    EXPECT_EQ(again.chapterLine(second)->childLineCount(), 1);
    EXPECT_EQ(again.chapterLine(chapter())->childLineCount(), 0);
}

// A chapter of many pages makes the lines of the pages in view, and those of the pages at its end once
// scrolled there, dropping the lines far above; its scroll bar spans every page from the start.
TEST_F(OutlineViewsTest, AChapterPageOfManyPagesMakesTheLinesInView)
{
    QList<Page *> pages{second->sortedPages()};
    while (pages.size() < 300)
        pages << pageNamed(second, QStringLiteral("Page %1").arg(pages.size() + 1), double(pages.size() + 1));
    ChapterView view(second, windowOutlineContext(env()));
    view.resize(600, 400);
    view.show();
    settle();
    const auto linesMade = [&view] { return view.findChildren<ChapterViewPageHeaderLine *>().size(); };
    ASSERT_NE(view.pageLine(pages.constFirst()), nullptr);
    EXPECT_EQ(view.pageLine(pages.constLast()), nullptr);
    EXPECT_LT(linesMade(), 100);
    QScrollBar *scrollBar = view.scrollArea()->verticalScrollBar();
    EXPECT_GT(scrollBar->maximum(), 200 * view.pageLine(pages.constFirst())->height());

    for (int round = 0; round < 20 && scrollBar->value() < scrollBar->maximum(); ++round) {
        scrollBar->setValue(scrollBar->maximum());
        settle();
    }
    ChapterViewPageHeaderLine *last = view.pageLine(pages.constLast());
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isVisible());
    EXPECT_TRUE(view.scrollArea()->viewport()->rect().intersects(
        QRect(last->mapTo(view.scrollArea()->viewport(), QPoint()), last->size())));
    EXPECT_EQ(view.pageLine(pages.constFirst()), nullptr);
    EXPECT_LT(linesMade(), 200);
}

// The printed forms lay themselves out at the page width and paint the outline's text.
TEST_F(OutlineViewsTest, PrintedOutlinesPaintAtThePageWidth)
{
    PrintedViewContext context{document, 1.0, false, 500, {}};
    PagePrint_SectionView printed(section(), context);
    const int height = printed.layoutForWidth(500);
    EXPECT_GT(height, 60);
    EXPECT_EQ(printed.width(), 500);
    EXPECT_TRUE(printed.sectionView()->titleField()->isReadOnly());
    EXPECT_EQ(printed.sectionView()->scrollArea(), nullptr);
    EXPECT_FALSE(printed.sectionView()->headerLine()->headerLine()->backButton()->graphicsEffect() == nullptr);
    QImage image(printed.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    printed.render(&image);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);

    PagePrint_ChapterView chapter(this->chapter(), context);
    EXPECT_GT(chapter.layoutForWidth(300), 60);
    // A window document: the stored flags, every page closed.
    EXPECT_EQ(chapter.chapterView()->printedRows()->rows().size(), std::size_t(this->chapter()->sortedPages().size()));
}

// A print copy printed whole shows every level open; printed alone it opens what the window had open.
TEST_F(OutlineViewsTest, PrintedOutlinesOpenWhatThePrintRunAsksFor)
{
    {
        SectionView view(section(), windowOutlineContext(env()));
        view.chapterLine(second)->tap(Qt::NoModifier);
        settle();
        view.willDisappear();
    }
    ASSERT_TRUE(document->save().ok());
    Result<std::unique_ptr<PrintDocument>> copy = PrintDocument::open(*document);
    ASSERT_TRUE(copy.ok());
    ObjectContext &printContext = *(*copy)->objectContext();
    Section *printedSection = findObject<Section>(printContext, section()->uuid());
    ASSERT_NE(printedSection, nullptr);
    Chapter *printedCells = findObject<Chapter>(printContext, chapter()->uuid());
    Chapter *printedPlants = findObject<Chapter>(printContext, second->uuid());

    PrintedViewContext alone{copy->get(), 1.0, false, 500, window.windowViewsStates()};
    PagePrint_SectionView printedAlone(printedSection, alone);
    printedAlone.layoutForWidth(500);
    // "Cells" closed, "Plants" open with its one page.
    const std::vector<PrintedRow> &aloneRows = printedAlone.sectionView()->printedRows()->rows();
    ASSERT_EQ(aloneRows.size(), 3u);
    EXPECT_EQ(aloneRows[0].arrow, PrintedRow::Arrow::closed);
    EXPECT_EQ(aloneRows[1].arrow, PrintedRow::Arrow::open);
    EXPECT_EQ(aloneRows[2].texts.front().text, QStringLiteral("D"));

    // Printed whole: every chapter, page and top-level paragraph, every arrow open.
    PrintedViewContext whole{copy->get(), 1.0, true, 500, {}};
    PagePrint_SectionView printedWhole(printedSection, whole);
    printedWhole.layoutForWidth(500);
    std::size_t lines = 0;
    for (Chapter *each : {printedCells, printedPlants}) {
        lines += 1;
        for (Page *page : each->sortedPages())
            lines += 1 + page->sortedParagraphs().size();
    }
    const std::vector<PrintedRow> &wholeRows = printedWhole.sectionView()->printedRows()->rows();
    EXPECT_EQ(wholeRows.size(), lines);
    // A PDF page ends above the row it would cut: the rows are found where they are laid out, below the
    // header bar and the title, as soon as the view has its width.
    const PrintedRows *rows = printedWhole.sectionView()->printedRows();
    const QPointF origin = rows->mapTo(&printedWhole, QPointF());
    EXPECT_GT(origin.y(), 40);
    EXPECT_TRUE(printedWhole.lineRectAt(origin.y() - 1).isNull());
    for (const PrintedRow &row : wholeRows) {
        EXPECT_NE(row.arrow, PrintedRow::Arrow::closed);
        const QRectF inView(origin.x(), origin.y() + row.top, rows->width(), row.height);
        EXPECT_EQ(printedWhole.lineRectAt(inView.center().y()), inView);
    }
}

// Each shown title row and paragraph line of an outline's line widgets inside `lines`, by top: its
// rectangle and where its title's text starts.
struct OutlineWidgetLine
{
    QRect rect;
    QString title;
    int titleX;
};
std::vector<OutlineWidgetLine> outlineWidgetLines(QWidget *lines)
{
    std::vector<OutlineWidgetLine> found;
    for (const OutlineLine *line : lines->findChildren<OutlineLine *>()) {
        const QWidget *row = line->row()->headerWidget();
        if (!row->isHidden() && row->isVisibleTo(lines))
            found.push_back({QRect(row->mapTo(lines, QPoint()), row->size()), line->titleField()->text(),
                             line->titleField()->mapTo(lines, QPoint()).x() + 2});
    }
    for (const SectionViewParagraphHeaderLine *line : lines->findChildren<SectionViewParagraphHeaderLine *>()) {
        if (line->isVisibleTo(lines))
            found.push_back({QRect(line->mapTo(lines, QPoint()), line->size()), line->titleField()->text(),
                             line->titleField()->mapTo(lines, QPoint()).x() + 2});
    }
    std::sort(found.begin(), found.end(), [](const OutlineWidgetLine &a, const OutlineWidgetLine &b) { return a.rect.top() < b.rect.top(); });
    return found;
}

// The printed rows stand where the window's line widgets stand, with the same titles at the same places.
void expectRowsMatchLines(const std::vector<PrintedRow> &rows, const std::vector<OutlineWidgetLine> &lines)
{
    ASSERT_EQ(rows.size(), lines.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        SCOPED_TRACE(lines[index].title.toStdString());
        EXPECT_EQ(QRectF(rows[index].left, rows[index].top, 1, rows[index].height),
                  QRectF(lines[index].rect.left(), lines[index].rect.top(), 1, lines[index].rect.height()));
        const auto title = std::find_if(rows[index].texts.cbegin(), rows[index].texts.cend(),
                                        [&](const PrintedRowText &text) { return text.text == lines[index].title; });
        ASSERT_NE(title, rows[index].texts.cend());
        EXPECT_EQ(rows[index].left + title->x, lines[index].titleX);
    }
}

// Printed alone, a section or chapter page shows the lines the window showed, where the window's lines
// stand: a hidden chapter's pages, open pages' paragraphs, an open paragraph's sub-paragraphs.
TEST_F(OutlineViewsTest, PrintedOutlineRowsStandWhereTheWindowsLinesStand)
{
    second->setHidden(true);
    for (Page *each : chapter()->sortedPages()) {
        if (each->sortedParagraphs().isEmpty())
            paragraphNamed(each, QString(), 1.0);
        for (Paragraph *paragraph : each->sortedParagraphs())
            if (paragraph->title().isEmpty())
                paragraph->setTitle(QStringLiteral("On ") + each->title());
    }
    settle();
    {
        SectionView view(section(), windowOutlineContext(env()));
        view.chapterLine(chapter())->tap(Qt::AltModifier);
        settle();
        view.resize(500, 1000);
        view.show();
        QCoreApplication::processEvents();
        view.willDisappear();
        PagePrint_SectionView printed(section(), PrintedViewContext{document, 1.0, false, 500, window.windowViewsStates()});
        printed.layoutForWidth(500);
        const std::vector<OutlineWidgetLine> lines = outlineWidgetLines(view.scrollArea()->widget());
        EXPECT_EQ(lines.size(), 1 + 3 + 3 + 1) << "Cells, its pages and their paragraphs, hidden Plants' page.";
        expectRowsMatchLines(printed.sectionView()->printedRows()->rows(), lines);
    }
    {
        ChapterView view(chapter(), windowOutlineContext(env()));
        view.pageLine(page())->tap(Qt::AltModifier);
        settle();
        view.resize(500, 1000);
        view.show();
        QCoreApplication::processEvents();
        view.willDisappear();
        PagePrint_ChapterView printed(chapter(), PrintedViewContext{document, 1.0, false, 500, window.windowViewsStates()});
        printed.layoutForWidth(500);
        const std::vector<OutlineWidgetLine> lines = outlineWidgetLines(view.scrollArea()->widget());
        EXPECT_EQ(lines.size(), 3 + 3) << "Three pages, the first open down to the grandchild.";
        expectRowsMatchLines(printed.chapterView()->printedRows()->rows(), lines);
    }
}

// The lowest pixel row with ink in `columns` of `image`: for text without descenders, the row just
// above its baseline; for the leader, the row its dots sit on.
int lowestInkRow(const QImage &image, const QRect &columns)
{
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = std::max(0, columns.left()); x <= std::min(image.width() - 1, columns.right()); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                return y;
    return -1;
}

// An outline line's dotted leader and page number sit on its title's baseline, not lower down at the
// bottom of a row that is taller than the title's text.
TEST_F(OutlineViewsTest, LeaderAndPageNumberSitOnTheTitlesBaseline)
{
    SectionView view(section(), windowOutlineContext(env()));
    view.resize(600, 400);
    view.show();
    QApplication::processEvents();
    SectionViewChapterHeaderLine *line = view.chapterLine(second);
    ASSERT_NE(line, nullptr);
    QWidget *header = line->row()->headerWidget();
    QImage image(header->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    header->render(&image);

    const auto columnsOf = [header](const QWidget *part) { return QRect(part->mapTo(header, QPoint(0, 0)), part->size()); };
    const QWidget *leader = header->findChild<OutlineLeader *>();
    ASSERT_NE(leader, nullptr);
    const int title = lowestInkRow(image, columnsOf(line->titleField())); // "Plants": no descender
    const int dots = lowestInkRow(image, columnsOf(leader));
    const int number = lowestInkRow(image, columnsOf(line->numberLink()));
    ASSERT_GE(title, 0);
    EXPECT_LE(std::abs(dots - (title + 1)), 1) << "title ink ends at " << title << ", dots at " << dots;
    EXPECT_LE(std::abs(number - title), 1) << "title ink ends at " << title << ", number at " << number;
}

// A page that goes while one of its titles is being edited ends the editing without reaching the
// destroyed field (the sanitizer build would report it).
TEST_F(OutlineViewsTest, APageClosedWhileATitleIsEditedGoesCleanly)
{
    auto *view = new ChapterView(chapter(), windowOutlineContext(env()));
    view->show();
    QLineEdit *editor = view->titleField()->beginEditing();
    ASSERT_NE(editor, nullptr);
    QApplication::processEvents();
    delete view;
    settle();
    EXPECT_EQ(chapter()->title(), QStringLiteral("Cells"));
}

// What a view shows at its scale: the font size of every widget shown, and the size of every arrow, in
// the order the widgets were made.
std::string shownSizes(const QWidget &view)
{
    QStringList sizes;
    for (const QWidget *widget : view.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&view))
            continue;
        QString size = QStringLiteral("%1 %2").arg(widget->metaObject()->className()).arg(widget->font().pointSizeF());
        if (qobject_cast<const DisclosureArrow *>(widget))
            size += QStringLiteral(" arrow %1x%2").arg(widget->sizeHint().width()).arg(widget->sizeHint().height());
        sizes << size;
    }
    return sizes.join(QLatin1Char('\n')).toStdString();
}

// Zooming in and out reaches every line of a section, a chapter and a page view at once: each shows what
// a view built afresh at the new scale shows.
TEST_F(OutlineViewsTest, ZoomReachesEveryLine)
{
    const auto openSection = [this](SectionView &view) {
        for (Chapter *shown : section()->chapters()) {
            view.viewState().setChapterDisplayStatus(true, shown);
            for (Page *listed : shown->pages())
                view.viewState().setPageDisplayStatus(true, listed);
        }
    };
    const auto openChapter = [this](ChapterView &view) {
        for (Page *listed : chapter()->pages())
            view.viewState().setPageDisplayStatus(true, listed);
    };
    const struct
    {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> make;
    } cases[] = {
        {"section",
         [&] {
             auto view = std::make_unique<SectionView>(section(), windowOutlineContext(env()));
             openSection(*view);
             return std::unique_ptr<QWidget>(std::move(view));
         }},
        {"chapter",
         [&] {
             auto view = std::make_unique<ChapterView>(chapter(), windowOutlineContext(env()));
             openChapter(*view);
             return std::unique_ptr<QWidget>(std::move(view));
         }},
        {"page", [&] { return std::unique_ptr<QWidget>(std::make_unique<PageView>(page(), env())); }},
    };
    for (const auto &c : cases) {
        window.setScaleFactor(1.0);
        const std::unique_ptr<QWidget> zoomed = c.make();
        settle();
        const std::string atFirst = shownSizes(*zoomed);
        window.zoomIn();
        window.zoomIn();
        settle();
        window.zoomOut();
        settle();
        const std::unique_ptr<QWidget> fresh = c.make();
        settle();
        const std::string expected = shownSizes(*fresh);
        EXPECT_NE(expected, atFirst) << c.name;
        EXPECT_EQ(shownSizes(*zoomed), expected) << c.name;
    }
}

// A page dropped into another chapter renumbers every line of the section at once: the chapters'
// numbers and the pages' of both chapters.
TEST_F(OutlineViewsTest, ACrossChapterPageDropRenumbersEveryLine)
{
    SectionView view(section(), windowOutlineContext(env()));
    for (Chapter *shown : section()->chapters())
        view.viewState().setChapterDisplayStatus(true, shown);
    settle();
    const auto shownNumbers = [&] {
        QStringList numbers;
        for (Chapter *shown : section()->sortedChapters()) {
            SectionViewChapterHeaderLine *line = view.chapterLine(shown);
            numbers << (line ? line->numberLink()->text() : QStringLiteral("none"));
            for (Page *listed : shown->sortedPages()) {
                SectionViewPageHeaderLine *pageLine = line ? line->pageLine(listed) : nullptr;
                numbers << (pageLine ? pageLine->numberLink()->text() : QStringLiteral("none"));
            }
        }
        return numbers.join(QLatin1Char(' ')).toStdString();
    };
    const auto storedNumbers = [&] {
        QStringList numbers;
        for (Chapter *shown : section()->sortedChapters()) {
            numbers << QString::number(shown->pageNumber());
            for (Page *listed : shown->sortedPages())
                numbers << QString::number(listed->pageNumber());
        }
        return numbers.join(QLatin1Char(' ')).toStdString();
    };
    ASSERT_EQ(shownNumbers(), storedNumbers());

    ASSERT_TRUE(moveDroppedPage(page(), second->firstPage(), DropPosition::below));
    settle();
    EXPECT_EQ(shownNumbers(), storedNumbers());
    EXPECT_EQ(second->sortedPages().size(), 2);
}

// Where `line` stands among the lines checked before it (`lastY`, in `top`'s coordinates): "ok" when it is
// drawn below them and shows `number`, else what is wrong.
QString outlineLineCheck(const OutlineLine *line, const QWidget &top, qint64 number, int &lastY)
{
    if (!line)
        return QStringLiteral("missing");
    const int y = line->mapTo(&top, QPoint(0, 0)).y();
    const bool inOrder = y > lastY;
    lastY = y;
    if (!inOrder)
        return QStringLiteral("out of order");
    return line->numberLink()->text() == QString::number(number) ? QStringLiteral("ok")
                                                                 : QStringLiteral("shows ") + line->numberLink()->text();
}

// Every drop reorders and renumbers the shown lines at once, and so do its undo and redo, whichever level
// changed: the section view's chapter lines, the pages under them and a chapter view's page lines.
TEST_F(OutlineViewsTest, ShownLinesFollowEveryDropItsUndoAndRedo)
{
    Chapter *cells = chapter();
    SectionView sectionView(section(), windowOutlineContext(env()));
    for (Chapter *shown : section()->chapters())
        sectionView.viewState().setChapterDisplayStatus(true, shown);
    ChapterView chapterView(cells, windowOutlineContext(env()));
    for (QWidget *view : {static_cast<QWidget *>(&sectionView), static_cast<QWidget *>(&chapterView)}) {
        view->resize(600, 900);
        view->show();
    }
    // Each line in stored order, checked where it is drawn and what number it shows.
    const auto shownLines = [&] {
        settle();
        QApplication::processEvents();
        QStringList checks;
        int lastY = -1;
        for (Chapter *listed : section()->sortedChapters()) {
            SectionViewChapterHeaderLine *line = sectionView.chapterLine(listed);
            checks << listed->title() + QStringLiteral(": ") + outlineLineCheck(line, sectionView, listed->pageNumber(), lastY);
            for (Page *shown : listed->sortedPages())
                checks << shown->title() + QStringLiteral(": ")
                              + outlineLineCheck(line ? line->pageLine(shown) : nullptr, sectionView, shown->pageNumber(), lastY);
        }
        lastY = -1;
        for (Page *shown : cells->sortedPages())
            checks << QStringLiteral("chapter view ") + shown->title() + QStringLiteral(": ")
                          + outlineLineCheck(chapterView.pageLine(shown), chapterView, shown->pageNumber(), lastY);
        return checks.filter(QRegularExpression(QStringLiteral(": (?!ok$)"))).join(QStringLiteral(", ")).toStdString();
    };
    ASSERT_EQ(shownLines(), "");

    Page *pageA = cells->sortedPages()[0];
    Page *pageC = cells->sortedPages()[2];
    Page *pageD = second->firstPage();
    const struct
    {
        const char *name;
        ModelObject *moved;
        std::function<bool()> move;
    } cases[] = {
        {"a page within its chapter", pageC, [&] { return moveDroppedPage(pageC, pageA, DropPosition::above); }},
        {"a page into the other chapter", pageA, [&] { return moveDroppedPage(pageA, pageD, DropPosition::below); }},
        {"a chapter within its section", second, [&] { return moveDroppedChapter(second, cells, DropPosition::above); }},
    };
    const auto storedOutline = [&] {
        QStringList stored;
        for (Chapter *listed : section()->sortedChapters())
            stored << listed->title() << titles(listed->sortedPages());
        return stored;
    };
    for (const auto &c : cases) {
        const QStringList before = storedOutline();
        runStructureMoveUndoStep(*c.moved, QStringLiteral("Move"), c.move);
        EXPECT_NE(storedOutline(), before) << c.name;
        EXPECT_EQ(shownLines(), "") << c.name << " moved";
        ASSERT_TRUE(undoManager.undo()) << c.name;
        EXPECT_EQ(storedOutline(), before) << c.name;
        EXPECT_EQ(shownLines(), "") << c.name << " undone";
        ASSERT_TRUE(undoManager.redo()) << c.name;
        EXPECT_EQ(shownLines(), "") << c.name << " redone";
        ASSERT_TRUE(undoManager.undo()) << c.name;
        EXPECT_EQ(shownLines(), "") << c.name << " undone again";
    }
}

} // namespace
