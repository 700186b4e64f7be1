/*
 * Drives the list of anchors through its three forms: lines made of widgets, lines that paint
 * themselves, and the printed copy with its PDF. The fixture puts a document in a window state and
 * keeps one paragraph; the tests hang anchors on it, build a view over the document's list object
 * and compare what the view shows with the model. Changes reach a view through pending changes and
 * posted events, so the tests flush both before they look. Painted and printed lines are checked
 * by rendering them beside a reference line and comparing the images.
 */
#include "window/WindowTestSupport.h"

#include "lists/ListOfLinkTargetsObject.h"
#include "lists/views/AnchorLineRow.h"
#include "lists/views/LinkTargetHeaderLine.h"
#include "lists/views/ListOfLinkTargetsView.h"
#include "lists/views/PagePrint_ListOfLinkTargetsView.h"
#include "model/LinkTarget.h"
#include "model/PageController.h"
#include "platform/text/AttributedString.h"
#include "print/DocumentPdfOutput.h"
#include "print/PrintQueue.h"
#include "print/PrintRun.h"
#include "print/PrintedViewFactory.h"
#include "structure/OutlineLink.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"
#include "support/OutlineBuilder.h"
#include "support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>

using namespace qw;

namespace {

class AnchorListPageTest : public WindowDocumentTest
{
protected:
    // The base set-up comes first because the lines after it use the document. A fatal failure
    // here makes GoogleTest skip the test body, so the tests can use the paragraph without
    // checking it again.
    void SetUp() override
    {
        WindowDocumentTest::SetUp();
        window.setDocument(document);
        setContentViewStateOf(document, &window);
        paragraph = page()->sortedParagraphs().value(0);
        ASSERT_NE(paragraph, nullptr);
    }

    // Asks the page controller on each call instead of keeping a pointer in the fixture.
    ListOfLinkTargetsObject &list() const
    {
        return *dynamic_cast<ListOfLinkTargetsObject *>(document->pageController()->dynamicPage(DynamicPageType::listOfLinkTargets));
    }

    // Builds the view at a fixed size without showing it, then runs the main queue and the posted
    // events so that its lines exist when the caller reads them. The caller owns the view. Tests
    // that need real focus or mouse presses build and show their own.
    std::unique_ptr<ListOfLinkTargetsView> showList()
    {
        auto view = std::make_unique<ListOfLinkTargetsView>(list(), ViewEnv{document, &window, {}});
        view->resize(800, 500);
        test::drainMainQueue();
        QCoreApplication::processEvents();
        return view;
    }

    // The new anchor counts for the list once the pending changes are processed and the main queue
    // has run, so both happen before the pointer is returned. The pointer is for reading and
    // comparing; the caller does not delete it.
    LinkTarget *addAnchor(const QString &name)
    {
        LinkTarget *anchor = createLinkTarget(paragraph, 0, name);
        document->objectContext()->processPendingChanges();
        test::drainMainQueue();
        return anchor;
    }

    // Views and the document's window state get its address. As a fixture member it outlives the
    // views, which are locals of the test bodies.
    ContentViewState window;
    Paragraph *paragraph = nullptr;
};

TEST_F(AnchorListPageTest, ShowsOneLinePerAnchorAndNothingWithoutAnchors)
{
    auto empty = showList();
    EXPECT_EQ(empty->title()->text(), QStringLiteral("List of Anchors"));
    EXPECT_TRUE(empty->lines().isEmpty());
    // The view itself was never shown, so isVisible() would be false either way; isHidden() tells
    // whether the area was hidden on its own account.
    EXPECT_TRUE(empty->listArea()->isHidden());
    // The empty view goes before the anchors are added, so the next one is built from a list that
    // already has them.
    empty.reset();

    addAnchor(QStringLiteral("alpha"));
    addAnchor(QStringLiteral("beta"));
    auto view = showList();
    ASSERT_EQ(view->lines().size(), 2);
    EXPECT_FALSE(view->listArea()->isHidden());
    LinkTargetHeaderLine *first = view->lines().constFirst();
    EXPECT_EQ(first->locationText(), QStringLiteral("1.1.1"));
    EXPECT_EQ(first->pageNumber()->text(), QString::number(page()->pageNumber()));
}

// Ctrl-click adds or takes out; a plain click empties a selection, and with nothing selected writes nothing.
TEST_F(AnchorListPageTest, LocationClicksManageTheSelection)
{
    addAnchor(QStringLiteral("alpha"));
    addAnchor(QStringLiteral("beta"));
    auto view = showList();
    ASSERT_EQ(view->lines().size(), 2);
    LinkTargetHeaderLine *first = view->lines()[0];
    LinkTargetHeaderLine *second = view->lines()[1];
    int writes = 0;
    // Counts each announced change of the view state, which lets the last step tell a click that
    // writes an unchanged selection from one that writes nothing.
    QObject::connect(view->viewState(), &ListViewState::objectDidChange, [&] { ++writes; });

    first->clickLocation(Qt::ControlModifier);
    second->clickLocation(Qt::ControlModifier);
    EXPECT_TRUE(first->isFramed());
    EXPECT_TRUE(second->isFramed());
    second->clickLocation(Qt::ControlModifier);
    EXPECT_FALSE(second->isFramed());
    // Shift does not extend the selection: only alpha is selected at this point, and the click on
    // beta's location leaves nothing selected.
    second->clickLocation(Qt::ShiftModifier);
    EXPECT_TRUE(view->viewState()->selectedLinkTargets().isEmpty());
    // The earlier clicks have written already, so the count is compared with this snapshot and not
    // with zero.
    const int before = writes;
    first->clickLocation(Qt::NoModifier);
    EXPECT_EQ(writes, before);
}

TEST_F(AnchorListPageTest, NameFieldRenamesAndPageNumberShowsTheParagraph)
{
    LinkTarget *anchor = addAnchor(QStringLiteral("alpha"));
    auto view = showList();
    LinkTargetHeaderLine *line = view->lines().value(0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->nameField()->text(), QStringLiteral("alpha"));
    line->nameField()->selectAll();
    line->nameField()->setFocus();
    // The whole text is selected, so the first key replaces "alpha" and the second adds to it,
    // leaving "ab" in the field and in the model.
    QTest::keyClicks(line->nameField(), QStringLiteral("ab"));
    EXPECT_EQ(anchor->name(), QStringLiteral("ab"));
    line->nameField()->selectAll();
    QTest::keyClick(line->nameField(), Qt::Key_Backspace);
    // Qt treats a null and an empty string as equal, so either form of a cleared name passes.
    EXPECT_EQ(anchor->name(), QString());
    EXPECT_EQ(line->nameField()->placeholderText(), QStringLiteral("Anchor Name"));

    line->pageNumber()->click();
    // The page number leads to the paragraph that holds the anchor, not to the page's own ID.
    EXPECT_EQ(document->pageController()->displayedObjectID(), paragraph->id());
}

// A page added before the anchor's page while the list shows (an undo, a command) renumbers its line at once.
TEST_F(AnchorListPageTest, LinesFollowPagesRenumberedWhileShown)
{
    addAnchor(QStringLiteral("alpha"));
    auto view = showList();
    Page *anchorPage = page();
    const qint64 before = anchorPage->pageNumber();

    // Index 0 puts the new page ahead of the anchor's page in the chapter, which pushes that
    // page's number up by one.
    test::insertPage(*document->objectContext(), chapter(), 0);
    document->objectContext()->processPendingChanges();
    test::drainMainQueue();
    QCoreApplication::processEvents();
    ASSERT_EQ(anchorPage->pageNumber(), before + 1);
    ASSERT_EQ(view->lines().size(), 1);
    // The line is fetched from the view again, so the check holds whether the view updated the old
    // line or built a new one.
    EXPECT_EQ(view->lines().constFirst()->pageNumber()->text(), QString::number(before + 1));
}

TEST_F(AnchorListPageTest, PrintedListHasEveryLineAndNoSelection)
{
    addAnchor(QStringLiteral("alpha"));
    addAnchor(QStringLiteral("beta"));
    addAnchor(QString()); // prints its field's placeholder
    PrintedViewContext context;
    context.document = document;
    context.pageWidth = 500;
    PagePrint_ListOfLinkTargetsView printed(list(), context);
    // The rows are read after the layout. The returned height also serves below as the first
    // position past the end of the print.
    const int height = printed.layoutForWidth(500);
    const std::vector<PrintedRow> &rows = printed.rows()->rows();
    ASSERT_EQ(rows.size(), 3u);
    QStringList second;
    for (const PrintedRowText &text : rows[1].texts)
        second << text.text;
    // The location is printed as separate texts, the first three of which join to "1.1.2" for the
    // second anchor.
    EXPECT_EQ(second.mid(0, 3).join(QString()), QStringLiteral("1.1.2")) << "The printed copy numbers its anchors too.";
    EXPECT_TRUE(second.contains(QStringLiteral("beta")));
    const QPointF origin = printed.rows()->pos();
    // A row's top is measured within the rows widget, while lineRectAt works in the printed view's
    // coordinates, so the widget's position is added.
    const QRectF secondInView(origin.x(), origin.y() + rows[1].top, printed.rows()->width(), rows[1].height);
    EXPECT_EQ(printed.lineRectAt(secondInView.center().y()), secondInView);
    EXPECT_TRUE(printed.lineRectAt(height).isNull());

    // Each row looks as the printed anchor line looks at the same width, pixel for pixel, and unframed.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // The reference line takes its anchor by row index, so this also relies on the rows
        // keeping the order of the list. The constant empty selection keeps it unframed.
        LinkTargetHeaderLine line(list().linkTargets()[index], document, 1.0, true, Binding<QSet<LinkTarget *>>::constant({}));
        line.setPalette(printed.palette());
        // Called for its effect on the line; the returned row is dropped. The images below take
        // their size from the line after this call.
        PagePrint_ListOfLinkTargetsView::rowOf(line, printed.rows()->width());
        QImage lineImage(line.size(), QImage::Format_ARGB32);
        // A new QImage has undefined contents, so both images start white and pixels that nothing
        // paints compare equal.
        lineImage.fill(Qt::white);
        line.render(&lineImage);
        QImage rowImage(line.size(), QImage::Format_ARGB32);
        rowImage.fill(Qt::white);
        // Renders just this row's strip of the rows widget. The strip's top left lands at the
        // image's origin, so the row lines up with the separately rendered line.
        printed.rows()->render(&rowImage, QPoint(), QRegion(0, int(rows[index].top), line.width(), line.height()));
        EXPECT_EQ(rowImage, lineImage) << index;
    }
}

} // namespace

namespace {

// Printed as the user prints it (saved, read from the print copy, laid out in a print run), the list of
// anchors lists its anchors' lines below its header and title.
TEST_F(AnchorListPageTest, ThePrintedListOfAnchorsListsItsLines)
{
    addAnchor(QStringLiteral("alphaAnchor"));
    addAnchor(QStringLiteral("betaAnchor"));
    document->pageController()->setDisplayedObjectID(list().id());
    PrintedViewFactory factory;
    factory.registerMaker(DisplayableType::listOfLinkTargets, [](Displayable &object, const PrintedViewContext &printed) {
        // The cast relies on the maker being called for objects of the type it is registered
        // under.
        return std::make_unique<PagePrint_ListOfLinkTargetsView>(static_cast<ListOfLinkTargetsObject &>(object), printed);
    });
    TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("anchors.pdf"));
    DocumentPdfOutput::Interaction interaction;
    // Both questions are answered in code, so the test opens no viewer and waits for no dialog.
    interaction.openInViewer = [](const QString &) { return true; };
    interaction.askScaleFactor = [](QWidget *, const QString &) { return std::optional<double>(1.0); };
    ASSERT_NE(DocumentPdfOutput(interaction).generatePDF(*document, path, true, 1.0, nullptr, &factory), nullptr);
    // Starting the output does not finish it: the file is read only after the queue is idle, and
    // events must run meanwhile. The factory was passed by address and stays in scope throughout.
    while (!PrintQueue::shared().isIdle())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    QString text;
    for (int page = 0; page < pdf.pageCount(); ++page)
        text += pdf.getAllText(page).text();
    // The labels' glyphs come out of the PDF one by one; what counts is that they are all there.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    // The title is expected without its spaces because all white space was removed from the text
    // above.
    EXPECT_TRUE(text.contains(QStringLiteral("ListofAnchors"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("alphaAnchor"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("betaAnchor"))) << text.toStdString();
}

QImage imageOf(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// A line that paints its parts looks as the line made of widgets looks, pixel for pixel, framed or not, at
// the scales it paints at; a line without a name, or at a larger scale, keeps its widgets.
TEST_F(AnchorListPageTest, PaintedLineLooksLikeItsWidgets)
{
    LinkTarget *framed = addAnchor(QStringLiteral("alpha"));
    LinkTarget *plain = addAnchor(QStringLiteral("Mitosis and meiosis"));
    LinkTarget *unnamed = addAnchor(QString());
    const auto selection = Binding<QSet<LinkTarget *>>::constant({framed});
    QWidget shown;
    shown.resize(700, 300);
    // Declared after its parent so that it is destroyed first; otherwise the parent would try to
    // delete an object on the stack. It is hidden before the parent is shown, or it would appear
    // with it.
    AnchorLineRow measure(false, {}, &shown);
    measure.hide();
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    for (const double scale : {1.0, 1.25, LinkTargetHeaderLine::paintedScaleLimit}) {
        for (LinkTarget *anchor : {framed, plain}) {
            // The two lines differ only in the last argument: the one given the measuring row
            // paints itself, the other builds widgets.
            LinkTargetHeaderLine painted(anchor, document, scale, false, selection, &shown, &measure);
            LinkTargetHeaderLine built(anchor, document, scale, false, selection, &shown);
            EXPECT_FALSE(painted.hasWidgets());
            EXPECT_TRUE(built.hasWidgets());
            // The widgets learn their sizes in the events their changes post.
            for (int round = 0; round < 3; ++round)
                QCoreApplication::processEvents();
            EXPECT_EQ(painted.sizeHint(), built.sizeHint()) << scale;
            EXPECT_EQ(painted.minimumSizeHint(), built.minimumSizeHint()) << scale;
            for (LinkTargetHeaderLine *line : {&painted, &built}) {
                // Both lines lie at the same place in the parent. That does not disturb the
                // comparison, since each is rendered into an image of its own.
                line->setGeometry(0, 0, 640, line->sizeHint().height());
                line->show();
            }
            for (int round = 0; round < 3; ++round)
                QCoreApplication::processEvents();
            EXPECT_EQ(imageOf(painted), imageOf(built)) << "scale " << scale << ", anchor " << anchor->name().toStdString();
            EXPECT_FALSE(painted.hasWidgets()) << "Painting made the line's widgets.";
        }
    }
    LinkTargetHeaderLine withoutName(unnamed, document, 1.0, false, selection, &shown, &measure);
    EXPECT_TRUE(withoutName.hasWidgets());
    // This anchor was painted at the smaller scales, so the scale alone is what makes it keep its
    // widgets here.
    LinkTargetHeaderLine zoomed(plain, document, 2.0, false, selection, &shown, &measure);
    EXPECT_TRUE(zoomed.hasWidgets());
}

// On the page, a line keeps painting its parts through clicks on its location and its page number; a press
// on its name makes its widgets, with the field focused where the press was, and typing renames.
TEST_F(AnchorListPageTest, PaintedLineMakesItsFieldOnlyToEditTheName)
{
    LinkTarget *first = addAnchor(QStringLiteral("alpha"));
    addAnchor(QStringLiteral("beta"));
    ListOfLinkTargetsView view(list(), ViewEnv{document, &window, {}});
    view.resize(800, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    test::drainMainQueue();
    QCoreApplication::processEvents();
    ASSERT_EQ(view.lines().size(), 2);
    LinkTargetHeaderLine *line = view.lines()[0];
    LinkTargetHeaderLine *other = view.lines()[1];
    ASSERT_FALSE(line->hasWidgets());

    // The picture holds the rectangles of the painted parts in the line's own coordinates, the
    // ones mouseClick expects.
    QTest::mouseClick(line, Qt::LeftButton, Qt::ControlModifier, line->picture().locationParts.constFirst().center());
    EXPECT_EQ(view.viewState()->selectedLinkTargets(), QSet<LinkTarget *>{first});
    // A plain click on a line that is not selected still empties the selection made on the other
    // line.
    QTest::mouseClick(other, Qt::LeftButton, {}, other->picture().locationParts.constLast().center());
    EXPECT_TRUE(view.viewState()->selectedLinkTargets().isEmpty());
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->picture().pageLink.left() - 20, line->height() / 2));
    EXPECT_NE(document->pageController()->displayedObjectID(), paragraph->id()) << "The leader is not a link.";
    EXPECT_FALSE(line->hasWidgets());

    // Copied before the click, so that the painted rectangle can be compared with the field that
    // takes its place.
    const QRect name = line->picture().nameField;
    // One pixel inside the right edge is past the end of the text, so the cursor lands there and
    // the typed x turns "alpha" into "alphax".
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(name.right() - 1, name.center().y()));
    ASSERT_TRUE(line->hasWidgets());
    EXPECT_FALSE(other->hasWidgets());
    EXPECT_EQ(view.focusWidget(), line->nameField());
    // The field's geometry is relative to its parent widget; adding the parent's position gives
    // line coordinates. Equality means the name does not jump when editing starts.
    EXPECT_EQ(line->nameField()->geometry().translated(line->nameField()->parentWidget()->pos()), name);
    QTest::keyClicks(line->nameField(), QStringLiteral("x"));
    EXPECT_EQ(first->name(), QStringLiteral("alphax"));

    QTest::mouseClick(other, Qt::LeftButton, {}, other->picture().pageLink.center());
    EXPECT_EQ(document->pageController()->displayedObjectID(), paragraph->id());
    EXPECT_FALSE(other->hasWidgets());
}

// Tab reaches a painted line's name field: the line makes its widgets and hands the focus on.
TEST_F(AnchorListPageTest, TabFocusMakesTheFieldAndFocusesIt)
{
    addAnchor(QStringLiteral("alpha"));
    ListOfLinkTargetsView view(list(), ViewEnv{document, &window, {}});
    view.resize(800, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    ASSERT_EQ(view.lines().size(), 1);
    LinkTargetHeaderLine *line = view.lines()[0];
    ASSERT_FALSE(line->hasWidgets());
    // Gives the line the focus with the reason a Tab key press would carry.
    line->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(line->hasWidgets());
    // Asks the view which child was given the focus, which does not depend on the window being the
    // active one.
    EXPECT_EQ(view.focusWidget(), line->nameField());
}

} // namespace
