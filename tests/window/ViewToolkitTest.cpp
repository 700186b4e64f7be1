#include "window/ContentViewState.h"
#include "window/DisclosureRow.h"
#include "window/KeyedChildList.h"
#include "window/RefreshingView.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qw;

namespace {

class CountingView : public RefreshingView
{
public:
    CountingView() : RefreshingView(ViewEnv{}) {}
    int refreshes = 0;

protected:
    void refresh() override { ++refreshes; }
};

DisplayableID keyed(int number)
{
    return DisplayableID(QUuid(number, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), DisplayableType::page);
}

// A storm of announcements within one event refreshes the view once, after the event; the next storm
// refreshes it again.
TEST(ViewToolkit, ScheduledRefreshesCoalesce)
{
    CountingView view;
    ContentViewState announcer;
    view.observe(&announcer, &ContentViewState::objectDidChange);
    for (int i = 0; i < 5; ++i)
        announcer.setWindowSize(QSizeF(100 + i, 100));
    view.scheduleRefresh();
    EXPECT_EQ(view.refreshes, 0);
    EXPECT_TRUE(view.isRefreshPending());
    QApplication::processEvents();
    EXPECT_EQ(view.refreshes, 1);
    EXPECT_FALSE(view.isRefreshPending());

    announcer.setWindowSize(QSizeF(50, 50));
    view.refreshNow();
    EXPECT_EQ(view.refreshes, 2);
    QApplication::processEvents(); // the refresh done at once takes the place of the queued one
    EXPECT_EQ(view.refreshes, 2);
}

// A view deleted with a refresh pending is never refreshed.
TEST(ViewToolkit, APendingRefreshDiesWithItsView)
{
    auto *view = new CountingView;
    view->scheduleRefresh();
    delete view;
    QApplication::processEvents(); // would use the deleted view
    SUCCEED();
}

TEST(ViewToolkit, ConstantBindingsIgnoreWrites)
{
    const Binding<bool> open = Binding<bool>::constant(true);
    open.set(false);
    EXPECT_TRUE(open.get());
}

// Reconciling keeps the widget (and whatever it holds) of every object still listed, deletes the widgets
// of objects gone, makes widgets only for new objects and lays them out in the new order.
TEST(ViewToolkit, ChildListsKeepTheWidgetsOfObjectsStillListed)
{
    QWidget parent;
    auto *layout = new QVBoxLayout(&parent);
    auto *heading = new QWidget;
    layout->addWidget(heading);
    KeyedChildList<QWidget> children(layout, 1);
    QList<DisplayableID> made;
    const auto make = [&](const DisplayableID &key) {
        made.append(key);
        return new QWidget;
    };

    children.reconcile({keyed(1), keyed(2), keyed(3)}, make);
    ASSERT_EQ(children.size(), 3);
    QWidget *first = children.widget(keyed(1));
    first->setProperty("dropPosition", 2);
    const QPointer<QWidget> second = children.widget(keyed(2));

    made.clear();
    children.reconcile({keyed(3), keyed(4), keyed(1), keyed(3)}, make);
    EXPECT_EQ(made, (QList<DisplayableID>{keyed(4)}));
    EXPECT_EQ(children.widget(keyed(1)), first);
    EXPECT_EQ(first->property("dropPosition").toInt(), 2);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(children.size(), 3); // the key listed twice is shown once
    EXPECT_EQ(layout->itemAt(0)->widget(), heading);
    EXPECT_EQ(layout->itemAt(1)->widget(), children.widget(keyed(3)));
    EXPECT_EQ(layout->itemAt(2)->widget(), children.widget(keyed(4)));
    EXPECT_EQ(layout->itemAt(3)->widget(), first);
    EXPECT_EQ(layout->count(), 4);

    children.reconcile({}, make);
    EXPECT_EQ(children.size(), 0);
    EXPECT_EQ(layout->count(), 1);
}

// The row shows the flag it is bound to and reports taps with their modifiers; what a tap does is the
// owner's business, so a tap alone changes nothing.
TEST(ViewToolkit, DisclosureRowsShowTheirFlagAndReportTaps)
{
    bool open = false;
    DisclosureRow row(ViewEnv{}, Binding<bool>([&] { return open; }, [&](bool value) { open = value; }));
    auto *child = new QWidget;
    row.body()->addWidget(child);
    row.resize(300, 100);
    row.show();
    EXPECT_FALSE(row.arrow()->isOpen());
    EXPECT_FALSE(child->isVisible());

    QList<Qt::KeyboardModifiers> taps;
    QObject::connect(&row, &DisclosureRow::arrowTapped, [&](Qt::KeyboardModifiers modifiers) { taps.append(modifiers); });
    QTest::mouseClick(row.arrow(), Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(row.arrow(), Qt::LeftButton);
    EXPECT_EQ(taps, (QList<Qt::KeyboardModifiers>{Qt::ControlModifier, Qt::NoModifier}));
    EXPECT_FALSE(open);

    open = true;
    row.refresh();
    EXPECT_TRUE(row.arrow()->isOpen());
    EXPECT_TRUE(child->isVisible());
}

// The overlay is made once it has something to show; it then covers its line however the line is
// resized, stays above children added later, and lets every click through to the line.
TEST(ViewToolkit, OverlaysFollowTheirLine)
{
    DisclosureRow row(ViewEnv{}, Binding<bool>::constant(true));
    row.resize(240, 60);
    row.show();
    row.setSelected(false);
    row.setDropPosition(DropPosition::none, 20);
    EXPECT_EQ(row.overlay(), nullptr);

    row.setSelected(true);
    LineOverlay *overlay = row.overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), row.rect());
    row.resize(320, 90);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 320, 90));
    row.body()->addWidget(new QWidget);
    auto *late = new QWidget(&row);
    late->show();
    EXPECT_EQ(row.children().constLast(), overlay);
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));

    row.setDropPosition(DropPosition::below, 20);
    EXPECT_TRUE(row.isSelected());
    EXPECT_EQ(row.dropPosition(), DropPosition::below);
    row.setSelected(false);
    EXPECT_FALSE(overlay->isSelected());
}

// The "below" line lies along the bottom of the title row: inside the line, whether it is open (the body
// follows) or closed (the line ends with its title row).
TEST(ViewToolkit, TheDropLineBelowIsDrawnOnOpenAndClosedLines)
{
    const auto accentRows = [](DisclosureRow &row) {
        QImage image(row.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        row.overlay()->render(&image, row.overlay()->pos());
        QList<int> rows;
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(image.width() / 2, y) != QColor(Qt::white))
                rows.append(y);
        }
        return rows;
    };
    for (const bool open : {true, false}) {
        DisclosureRow row(ViewEnv{}, Binding<bool>::constant(open));
        if (open)
            row.body()->addWidget(new QLabel(QStringLiteral("A child line")));
        row.show();
        // As an outline line reports it: the height of its title row, which a closed line ends with.
        const int titleHeight = row.headerWidget()->height();
        ASSERT_EQ(row.height() > titleHeight, open);
        row.setDropPosition(DropPosition::below, titleHeight);
        EXPECT_EQ(accentRows(row), QList<int>{open ? titleHeight : titleHeight - 1}) << (open ? "open" : "closed");
        row.setDropPosition(DropPosition::above, titleHeight);
        EXPECT_EQ(accentRows(row), QList<int>{LineOverlay::dropLineOffset}) << (open ? "open" : "closed");
    }
}

// A line that never holds anything below its header has no body.
TEST(ViewToolkit, DisclosureRowsMakeTheirBodyWhenFirstAskedFor)
{
    bool open = false;
    DisclosureRow row(ViewEnv{}, Binding<bool>([&] { return open; }, [&](bool value) { open = value; }));
    row.show();
    row.refresh();
    EXPECT_FALSE(row.hasBody());
    auto *child = new QWidget;
    row.body()->addWidget(child);
    EXPECT_TRUE(row.hasBody());
    EXPECT_FALSE(child->isVisible());
    open = true;
    row.refresh();
    EXPECT_TRUE(child->isVisible());
}

TEST(ViewToolkit, ArrowSizeFollowsTheScaleWithinItsBox)
{
    DisclosureArrow arrow(ViewEnv{});
    arrow.setButtonScaleFactor(1.0);
    EXPECT_DOUBLE_EQ(arrow.arrowSize(), 10.0);
    arrow.setButtonScaleFactor(2.5);
    EXPECT_DOUBLE_EQ(arrow.arrowSize(), 25.0);
    arrow.setButtonScaleFactor(6.0);
    EXPECT_DOUBLE_EQ(arrow.arrowSize(), 25.0);
    EXPECT_EQ(arrow.size(), QSize(DisclosureArrow::boxSize, DisclosureArrow::boxSize));
}

} // namespace
