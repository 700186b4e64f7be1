/*
 * Checks anchor lines that paint their parts instead of building widgets, and the moments when
 * they switch to widgets. One test draws a painted line and a built one into images and compares
 * them. The others put a list view in a shown window and use the rectangles the painted line
 * reports to aim clicks at its location, leader, name and page number. Editing the name is what
 * brings the widgets: a press on it or focus by Tab makes them and passes the focus to the field.
 */
#include "window/WindowTestSupport.h"

#include "lists/ListOfLinkTargetsObject.h"
#include "lists/views/AnchorLineRow.h"
#include "lists/views/LinkTargetHeaderLine.h"
#include "lists/views/ListOfLinkTargetsView.h"
#include "model/LinkTarget.h"
#include "model/PageController.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

using namespace qw;

namespace {

class PaintedAnchorLineTest : public WindowDocumentTest
{
protected:
    void SetUp() override
    {
        WindowDocumentTest::SetUp();
        window.setDocument(document);
        // Ties this view state to the document. It has to follow setDocument, and tests read the
        // anchor selection back through the view.
        setContentViewStateOf(document, &window);
        paragraph = page()->sortedParagraphs().value(0);
        ASSERT_NE(paragraph, nullptr);
    }

    ListOfLinkTargetsObject &list() const
    {
        return *dynamic_cast<ListOfLinkTargetsObject *>(document->pageController()->dynamicPage(DynamicPageType::listOfLinkTargets));
    }

    LinkTarget *addAnchor(const QString &name)
    {
        LinkTarget *anchor = createLinkTarget(paragraph, 0, name);
        // The new anchor reaches the list object through the context's pending changes and the
        // main queue, so both are emptied before a view is built on it.
        document->objectContext()->processPendingChanges();
        test::drainMainQueue();
        return anchor;
    }

    static QImage imageOf(QWidget &widget)
    {
        QImage image(widget.size(), QImage::Format_ARGB32);
        // Both images start white, so parts that neither line draws compare as equal.
        image.fill(Qt::white);
        widget.render(&image);
        return image;
    }

    ContentViewState window;
    Paragraph *paragraph = nullptr;
};

// A line that paints its parts looks as the line made of widgets looks, pixel for pixel, framed or not, at
// the scales it paints at; a line without a name, or at a larger scale, keeps its widgets.
TEST_F(PaintedAnchorLineTest, PaintedLineLooksLikeItsWidgets)
{
    LinkTarget *framed = addAnchor(QStringLiteral("alpha"));
    LinkTarget *plain = addAnchor(QStringLiteral("Mitosis and meiosis"));
    LinkTarget *unnamed = addAnchor(QString());
    // A fixed selection with one anchor in it gives one framed and one plain line for the
    // comparison.
    const auto selection = Binding<QSet<LinkTarget *>>::constant({framed});
    QWidget shown;
    shown.resize(700, 300);
    // Handing this row to a line is what allows it to paint: the same line built without it makes
    // widgets at once. It stays hidden, so it doesn't appear in the window.
    AnchorLineRow measure(false, {}, &shown);
    measure.hide();
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    // The last scale is the limit itself, so the limit still counts as paintable.
    for (const double scale : {1.0, 1.25, LinkTargetHeaderLine::paintedScaleLimit}) {
        for (LinkTarget *anchor : {framed, plain}) {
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
                // Both lines get the same rectangle and lie over each other, which does no harm
                // because each is rendered into its own image.
                line->setGeometry(0, 0, 640, line->sizeHint().height());
                line->show();
            }
            // Showing and resizing post layout events of their own, so the widgets need these
            // rounds before they are drawn.
            for (int round = 0; round < 3; ++round)
                QCoreApplication::processEvents();
            EXPECT_EQ(imageOf(painted), imageOf(built)) << "scale " << scale << ", anchor " << anchor->name().toStdString();
            EXPECT_FALSE(painted.hasWidgets()) << "Painting made the line's widgets.";
        }
    }
    // The measuring row is passed here as well, so the empty name alone is the reason for the
    // widgets, and in the next line the scale of 2.0 alone.
    LinkTargetHeaderLine withoutName(unnamed, document, 1.0, false, selection, &shown, &measure);
    EXPECT_TRUE(withoutName.hasWidgets());
    LinkTargetHeaderLine zoomed(plain, document, 2.0, false, selection, &shown, &measure);
    EXPECT_TRUE(zoomed.hasWidgets());
}

// On the page, a line keeps painting its parts through clicks on its location and its page number; a press
// on its name makes its widgets, with the field focused where the press was, and typing renames.
TEST_F(PaintedAnchorLineTest, PaintedLineMakesItsFieldOnlyToEditTheName)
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
    // The clicks below aim at the painted picture, so the test can't go on if the line already has
    // widgets.
    ASSERT_FALSE(line->hasWidgets());

    // The location is drawn in several parts; this click goes to the first and the next one to the
    // last, and both must act on the selection.
    QTest::mouseClick(line, Qt::LeftButton, Qt::ControlModifier, line->picture().locationParts.constFirst().center());
    EXPECT_EQ(view.viewState()->selectedLinkTargets(), QSet<LinkTarget *>{first});
    // A plain click on the location of a line that isn't selected empties the selection and
    // doesn't select the clicked line.
    QTest::mouseClick(other, Qt::LeftButton, {}, other->picture().locationParts.constLast().center());
    EXPECT_TRUE(view.viewState()->selectedLinkTargets().isEmpty());
    // Twenty pixels left of the page number lies on the leader.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->picture().pageLink.left() - 20, line->height() / 2));
    EXPECT_NE(document->pageController()->displayedObjectID(), paragraph->id()) << "The leader is not a link.";
    EXPECT_FALSE(line->hasWidgets());

    const QRect name = line->picture().nameField;
    // The press is at the right end of the field, so the cursor lands behind the text and typing
    // "x" gives "alphax" and not "xalpha".
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(name.right() - 1, name.center().y()));
    ASSERT_TRUE(line->hasWidgets());
    EXPECT_FALSE(other->hasWidgets());
    EXPECT_EQ(view.focusWidget(), line->nameField());
    // The field's position is relative to its parent, so the parent's offset is added to compare
    // it with the painted rectangle. If the two differed, the text would jump when editing starts.
    EXPECT_EQ(line->nameField()->geometry().translated(line->nameField()->parentWidget()->pos()), name);
    QTest::keyClicks(line->nameField(), QStringLiteral("x"));
    EXPECT_EQ(first->name(), QStringLiteral("alphax"));

    // The other line is still painted, and its page number works as a link without making widgets.
    // The check after the leader click showed that this paragraph was not on display before.
    QTest::mouseClick(other, Qt::LeftButton, {}, other->picture().pageLink.center());
    EXPECT_EQ(document->pageController()->displayedObjectID(), paragraph->id());
    EXPECT_FALSE(other->hasWidgets());
}

// Tab reaches a painted line's name field: the line makes its widgets and hands the focus on.
TEST_F(PaintedAnchorLineTest, TabFocusMakesTheFieldAndFocusesIt)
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
    // Focus is set with the reason the Tab key gives. No events are processed before the checks,
    // so making the field and passing on the focus must happen within this call.
    line->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(line->hasWidgets());
    EXPECT_EQ(view.focusWidget(), line->nameField());
}

} // namespace
