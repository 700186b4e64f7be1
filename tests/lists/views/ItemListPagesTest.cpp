/*
 * Checks the pages that list a document's tables, figures, movies, PDFs and file references, on
 * screen and in print. The fixture builds one section, one chapter and two pages; tests attach
 * items to paragraphs or notes there and compare the lines with the model. Later changes reach a
 * shown list through pending changes and the main queue, so tests drain these before looking
 * again. Scale reaches the screen pages through the view state in the environment and the printed
 * ones through the print context. The last test covers the factories that pick a page for a list.
 */
#include "lists/ListsFixture.h"

#include "items/FileReferenceFile.h"
#include "lists/ListOfFileReferencesObject.h"
#include "lists/ListOfPdfsObject.h"
#include "lists/views/ItemLine.h"
#include "lists/views/ItemLineList.h"
#include "lists/views/ItemListPage.h"
#include "lists/views/ListPageHeaderLine.h"
#include "lists/views/ListViews.h"
#include "lists/views/PrintedItemListPage.h"
#include "model/DataTable.h"
#include "model/FileReference.h"
#include "print/PrintedViewFactory.h"
#include "window/PageViewFactory.h"
#include "window/PlaceholderPageView.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace qw::test {
namespace {

class ItemListPagesTest : public ListsFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the make functions below need its document.
        ListsFixture::SetUp();
        section = makeSection(1, QStringLiteral("Cells"));
        chapter = makeChapter(section, 1, QStringLiteral("Membranes"));
        firstPage = makePage(chapter, 1, QStringLiteral("One"));
        secondPage = makePage(chapter, 2, QStringLiteral("Two"));
        // The environment holds a pointer to the fixture's own view state, so a scale set on
        // viewState later is seen by pages already built with env.
        env.contentViewState = &viewState;
    }

    DataTable *addTable(Paragraph *paragraph, const QString &legend)
    {
        // The table goes in at the start of the paragraph's text. The holder is a temporary
        // wrapper, while the returned table belongs to the model.
        DataTable *table = TextHolder(paragraph).attachTable(nullptr, 0);
        table->setLegend(legend);
        return table;
    }

    // A page as the window shows it, laid out at a usual size.
    std::unique_ptr<ItemListPage> showList(DynamicPageType type)
    {
        // Laying out and showing matter for the tests that click, since the rectangles of a line
        // depend on its width.
        auto shown = std::make_unique<ItemListPage>(*list<ListOfParagraphItemsObject>(type), env);
        shown->resize(700, 500);
        shown->show();
        return shown;
    }

    PrintedViewContext printContext(double scaleFactor, double pageWidth) const
    {
        PrintedViewContext context;
        context.document = document.get();
        context.scaleFactor = scaleFactor;
        context.pageWidth = pageWidth;
        return context;
    }

    static void clickAt(QWidget *widget, const QRectF &rect)
    {
        // The rectangle is in the widget's own coordinates, as the lines report theirs.
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, rect.center().toPoint());
    }

    Section *section = nullptr;
    Chapter *chapter = nullptr;
    Page *firstPage = nullptr;
    Page *secondPage = nullptr;
    ContentViewState viewState;
    ViewEnv env;
};

TEST_F(ItemListPagesTest, LinesFollowDocumentOrderAndShowLocationLegendAndPage)
{
    // The paragraph on the second page is made and filled first, so lines in creation order would
    // come out reversed and fail.
    Paragraph *later = makeParagraph(secondPage, 1, QStringLiteral("x"));
    Paragraph *earlier = makeParagraph(firstPage, 1, QStringLiteral("y"));
    addTable(later, QStringLiteral("Second table"));
    addTable(earlier, QStringLiteral("First table\nwith a line break"));
    // A null page makes a paragraph that belongs to the document but has no place in it.
    Paragraph *unplaced = insertParagraph(*context, nullptr, 1);
    unplaced->setText(AttributedString(QStringLiteral("z")));
    DataTable *nowhere = addTable(unplaced, QStringLiteral("Nowhere"));

    auto shown = showList(DynamicPageType::listOfTables);
    const QList<ItemLine *> lines = shown->lineList()->lines();
    ASSERT_EQ(lines.size(), 2) << "an item on no page has no place in the list";
    const ItemLineContent &first = lines[0]->content();
    // The line break in the legend turns into a space, so the legend stays on one line.
    EXPECT_EQ(first.shortLegend, QStringLiteral("First table with a line break"));
    EXPECT_EQ(std::tuple(first.sectionNumber, first.chapterNumber, first.itemNumber, first.pageNumber),
              std::tuple(qint64(1), qint64(1), qint64(1), firstPage->pageNumber()));
    EXPECT_TRUE(first.hasSection && first.hasChapter);
    EXPECT_EQ(lines[1]->content().shortLegend, QStringLiteral("Second table"));
    EXPECT_EQ(lines[1]->content().pageNumber, secondPage->pageNumber());
    // Page numbers end at the same right edge in each line, so they form a column.
    EXPECT_EQ(lines[1]->pageLinkRect().right(), lines[0]->pageLinkRect().right());
    EXPECT_GT(lines[0]->leaderRect().width(), 0);
    // Its line, where one is shown, keeps the room of the location but shows none of it, and page 0.
    ItemLine unplacedLine(nowhere, {document.get()});
    EXPECT_FALSE(unplacedLine.content().hasSection || unplacedLine.content().hasChapter);
    EXPECT_EQ(unplacedLine.content().pageNumber, 0);
    // The holder is still known for an item without a page.
    EXPECT_EQ(unplacedLine.content().holderID, std::optional(unplaced->id()));
}

TEST_F(ItemListPagesTest, PageNumberLinkShowsTheHoldingParagraphAlsoForANote)
{
    Paragraph *paragraph = makeParagraph(firstPage, 1, QStringLiteral("text"));
    // The note hangs on a paragraph of the second page, and the link must lead to that paragraph,
    // as a note is not shown by itself.
    Note *note = makeNote(makeParagraph(secondPage, 1, QStringLiteral("other")), QStringLiteral("note"));
    addTable(paragraph, QStringLiteral("In the text"));
    TextHolder(note).attachTable(nullptr, 0)->setLegend(QStringLiteral("In the note"));

    auto shown = showList(DynamicPageType::listOfTables);
    const QList<ItemLine *> lines = shown->lineList()->lines();
    ASSERT_EQ(lines.size(), 2);
    clickAt(lines[0], lines[0]->pageLinkRect());
    EXPECT_EQ(pageController->displayedObjectID(), paragraph->id());
    clickAt(lines[1], lines[1]->pageLinkRect());
    EXPECT_EQ(pageController->displayedObjectID(), note->paragraph()->id());
    // A click beside the link does nothing.
    pageController->showTableOfContent();
    // The table of contents was shown just before, because the note's paragraph was already on
    // display and an unwanted jump to it would go unnoticed.
    clickAt(lines[1], lines[1]->leaderRect());
    EXPECT_EQ(pageController->displayedObjectID(), page(DynamicPageType::tableOfContent)->id());
}

TEST_F(ItemListPagesTest, ListFollowsAttachedItemsAndEditedLegends)
{
    Paragraph *paragraph = makeParagraph(secondPage, 1, QStringLiteral("text"));
    DataTable *table = addTable(paragraph, QStringLiteral("Old legend"));
    auto shown = showList(DynamicPageType::listOfTables);
    ASSERT_EQ(shown->lineList()->lines().size(), 1);
    // Kept to compare by address: the line object must survive the refresh and not be replaced by
    // an equal one.
    ItemLine *kept = shown->lineList()->lines().constFirst();

    // The new table stands on an earlier page, so it takes index 0 and pushes the existing line to
    // index 1.
    addTable(makeParagraph(firstPage, 1, QStringLiteral("earlier")), QStringLiteral("New"));
    table->setLegend(QStringLiteral("Edited legend"));
    drainMainQueue();
    // Brings the page up to date at once, so the test doesn't wait for a scheduled refresh; the
    // events after it let the new line settle.
    shown->refreshNow();
    QCoreApplication::processEvents();
    const QList<ItemLine *> lines = shown->lineList()->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]->content().shortLegend, QStringLiteral("New"));
    EXPECT_EQ(lines[1], kept) << "a line is kept for as long as its item stays listed";
    EXPECT_EQ(lines[1]->content().shortLegend, QStringLiteral("Edited legend"));
}

// A page added before an item's page while the list shows (an undo, a command) renumbers its line at once.
TEST_F(ItemListPagesTest, LinesFollowPagesRenumberedWhileShown)
{
    addTable(makeParagraph(secondPage, 1, QStringLiteral("text")), QStringLiteral("Later"));
    auto shown = showList(DynamicPageType::listOfTables);
    ASSERT_EQ(shown->lineList()->lines().size(), 1);
    const qint64 before = secondPage->pageNumber();

    // An order of 1.5 puts the page between pages 1 and 2 of the chapter, so the second page's
    // number goes up by one.
    makePage(chapter, 1.5, QStringLiteral("Inserted"));
    // There is no direct refresh here, so the shown list has to react to the change by itself.
    context->processPendingChanges();
    drainMainQueue();
    QCoreApplication::processEvents();
    // Makes sure the model has renumbered before the line is judged.
    ASSERT_EQ(secondPage->pageNumber(), before + 1);
    EXPECT_EQ(shown->lineList()->lines().value(0)->content().pageNumber, before + 1);
}

TEST_F(ItemListPagesTest, EveryListHasItsTitleHeaderAndAScrollingListArea)
{
    // Only the list of tables gets an item; the other four are empty and must still have title,
    // header and list area.
    addTable(makeParagraph(firstPage, 1, QStringLiteral("text")), QStringLiteral("T"));
    const QList<std::pair<DynamicPageType, QString>> kinds = {
        {DynamicPageType::listOfTables, "List of Tables"},
        {DynamicPageType::listOfFigures, "List of Figures"},
        {DynamicPageType::listOfMovies, "List of Movies"},
        {DynamicPageType::listOfPdfs, "List of PDFs"},
        {DynamicPageType::listOfFileReferences, "List of File References"},
    };
    for (const auto &[type, title] : kinds) {
        auto shown = showList(type);
        EXPECT_EQ(shown->title()->text(), title);
        // The list of PDFs scrolls like the others, so none of its lines is out of reach.
        EXPECT_NE(shown->listArea(), nullptr) << title.toStdString();
        // The number in brackets is one more than that of the second page. If the list is on page
        // 7 and the second page is number 4, the text is "7 (5)".
        EXPECT_EQ(shown->headerLine()->pageNumberText(),
                  QStringLiteral("%1 (%2)").arg(page(type)->pageNumber()).arg(secondPage->pageNumber() + 1))
            << title.toStdString();
        EXPECT_EQ(shown->title()->wordWrap(), type == DynamicPageType::listOfTables);
    }
}

TEST_F(ItemListPagesTest, TocLinkShowsTheTableOfContents)
{
    auto shown = showList(DynamicPageType::listOfFigures);
    shown->headerLine()->tocLink()->click();
    EXPECT_EQ(pageController->displayedObjectID(), page(DynamicPageType::tableOfContent)->id());
}

TEST_F(ItemListPagesTest, ScaleFactorScalesTitleAndLinesButNotTheBorder)
{
    addTable(makeParagraph(firstPage, 1, QStringLiteral("text")), QStringLiteral("T"));
    auto shown = showList(DynamicPageType::listOfTables);
    // Margins and sizes are read at the starting scale, before the change they are compared with.
    const QMargins margins = shown->layout()->contentsMargins();
    const double titleSize = shown->title()->font().pixelSize();
    const double legendSize = shown->lineList()->lines().constFirst()->legendFont().pixelSize();

    viewState.setScaleFactor(2.0);
    shown->refreshNow();
    // Font pixel sizes are whole numbers, so doubling can be off by one: a size of 13.4 is held as
    // 13, and twice 13.4 as 26 or 27, not always 26.
    EXPECT_NEAR(shown->title()->font().pixelSize(), 2 * titleSize, 1);
    EXPECT_NEAR(shown->lineList()->lines().constFirst()->legendFont().pixelSize(), 2 * legendSize, 1);
    EXPECT_EQ(shown->layout()->contentsMargins(), margins);
}

TEST_F(ItemListPagesTest, FileReferenceLineNamesTheFileByReachabilityWithoutWritingTheDocument)
{
    const QString reachable = folder.filePath(QStringLiteral("Report.pdf"));
    QFile file(reachable);
    // An empty file is enough, since only its existence counts.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Paragraph *paragraph = makeParagraph(firstPage, 1, QStringLiteral("text"));
    FileReference *found = TextHolder(paragraph).attachFileReference(nullptr, 0);
    found->setAbsoluteLocation(reachable);
    found->setFilePath(reachable);
    found->setLegend(QStringLiteral("Quarterly figures"));
    FileReference *gone = TextHolder(paragraph).attachFileReference(nullptr, 1);
    gone->setFilePath(QStringLiteral("/nowhere/Lost.txt"));
    // The relative location carries the name of the existing file on purpose: the line must still
    // take its name from the file path and report the file as unreachable.
    gone->setRelativeLocation(QStringLiteral("Report.pdf"));
    // Saving clears the pending changes, so a change found at the end can only come from showing
    // the lines.
    ASSERT_TRUE(context->save().ok());

    auto shown = showList(DynamicPageType::listOfFileReferences);
    const QList<ItemLine *> lines = shown->lineList()->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]->content().fileName, QStringLiteral("Report.pdf"));
    EXPECT_TRUE(lines[0]->content().fileIsReachable);
    EXPECT_EQ(lines[1]->content().fileName, QStringLiteral("Lost.txt"));
    EXPECT_FALSE(lines[1]->content().fileIsReachable);
    // The file name must end before the leader starts, or the two would overlap.
    EXPECT_LT(lines[0]->fileNameRect().right(), lines[0]->leaderRect().left());
    EXPECT_FALSE(context->hasChanges()) << "showing the lines wrote to the document";
}

TEST_F(ItemListPagesTest, PrintedListHoldsTheWholeListAndGrowsWithIt)
{
    Paragraph *paragraph = makeParagraph(firstPage, 1, QStringLiteral("text"));
    addTable(paragraph, QStringLiteral("One"));
    auto *tables = list<ListOfParagraphItemsObject>(DynamicPageType::listOfTables);
    PrintedItemListPage printed(*tables, printContext(1.0, 500));
    // The returned height for one line is the base for the growth checked below.
    const int oneLine = printed.layoutForWidth(500);
    ASSERT_EQ(printed.rows()->rows().size(), 1u);
    // This on-screen line gets the same scale as the print context, 1.0, or the heights and pixels
    // could not match.
    ItemLine shownLine(tables->items().constFirst(), ListLineEnv{document.get(), [] { return 1.0; }});
    const int lineHeight = shownLine.sizeHint().height();
    EXPECT_EQ(printed.rows()->rows().front().height, lineHeight);
    // A lower bound, because the margins of the page add to the sum.
    EXPECT_GE(oneLine, printed.title()->sizeHint().height() + PrintedItemListPage::titleGap + lineHeight);

    // The printed row looks as the list page's line looks at the same width, pixel for pixel.
    shownLine.setPalette(printed.palette());
    // The line takes the exact width and height of the printed row before both are drawn.
    shownLine.resize(printed.rows()->width(), lineHeight);
    QImage lineImage(shownLine.size(), QImage::Format_ARGB32);
    // A new image holds undefined pixels, so both are filled with the same white before drawing;
    // otherwise untouched spots could differ.
    lineImage.fill(Qt::white);
    shownLine.render(&lineImage);
    QImage rowImage(shownLine.size(), QImage::Format_ARGB32);
    rowImage.fill(Qt::white);
    printed.rows()->render(&rowImage);
    EXPECT_EQ(rowImage, lineImage);

    // Set up after the first layout, so the spy sees nothing but the growth caused by the second
    // table.
    QSignalSpy grown(&printed, &PrintedView::heightChanged);
    addTable(paragraph, QStringLiteral("Two"));
    drainMainQueue();
    ASSERT_EQ(grown.size(), 1);
    // The signal carries the new total height, not the difference: with 120 for one line and a
    // line height of 20 it gives 140.
    EXPECT_EQ(grown.constFirst().constFirst().toInt(), oneLine + lineHeight);
    // The last pixel row of the page lies in the new line, and that line ends exactly where the
    // page does. With a height of 140, asking at 139 gives a bottom of 140.
    EXPECT_EQ(printed.lineRectAt(oneLine + lineHeight - 1).bottom(), oneLine + lineHeight);

    // A scale of 2 doubles the title, not the page border.
    PrintedItemListPage doubled(*tables, printContext(2.0, 500));
    doubled.layoutForWidth(500);
    EXPECT_NEAR(doubled.title()->font().pixelSize(), 2 * printed.title()->font().pixelSize(), 1);
    EXPECT_EQ(doubled.layout()->contentsMargins(), printed.layout()->contentsMargins());
}

TEST_F(ItemListPagesTest, RegisteredMakersBuildEachListsPageOnlyForItsOwnList)
{
    // The makers have to be registered before either factory is asked for a page.
    registerListViews();
    for (const ItemListKind &kind : ItemListKind::all()) {
        // The page type is found by taking 4 from the displayable type's number, so 10 would give
        // 6. This holds only while the list kinds stand in the same order in both enumerations.
        Displayable *own = pageController->dynamicPage(dynamicPageID(DynamicPageType(int(kind.displayableType) - 4)));
        // The factory returns a plain pointer, and the test takes ownership of it here.
        std::unique_ptr<RefreshingView> view(PageViewFactory::makeView(own, env));
        // The cast is null for any other kind of view, which tells a real list page from the
        // placeholder.
        auto *listPage = dynamic_cast<ItemListPage *>(view.get());
        ASSERT_NE(listPage, nullptr) << kind.title.toStdString();
        EXPECT_EQ(listPage->kind().title, kind.title);
        EXPECT_NE(PrintedViewFactory::shared().make(kind.displayableType, *own, printContext(1.0, 400)), nullptr);
    }
    // Another list's object under a list kind gets the placeholder, and prints nothing of its own.
    Displayable *figures = page(DynamicPageType::listOfFigures);
    EXPECT_EQ(PrintedViewFactory::shared().make(DisplayableType::listOfTables, *figures, printContext(1.0, 400)), nullptr);
}

} // namespace
} // namespace qw::test
