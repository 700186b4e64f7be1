#include "window/KeyedChildList.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qw;

namespace {

struct ListedObject
{
    int number;
    DisplayableID id() const { return DisplayableID(QUuid(number, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), DisplayableType::page); }
};

// Objects keep their widgets by identifier across reconciles, new ones get theirs from `make`, and
// `shown` picks which of them stand in the layout, in order.
TEST(KeyedChildListObjects, KeepsWidgetsByIdentifierAndShowsThePickedOnes)
{
    QWidget parent;
    auto *column = new QVBoxLayout(&parent);
    KeyedChildList<QLabel> lines(column);
    ListedObject one{1}, two{2}, three{3};
    int made = 0;
    const auto make = [&](ListedObject *object) {
        ++made;
        return new QLabel(QString::number(object->number));
    };

    lines.reconcileObjects(QList<ListedObject *>{&one, &two}, make);
    QLabel *lineOfTwo = lines.widget(two.id());
    ASSERT_NE(lineOfTwo, nullptr);
    EXPECT_EQ(lineOfTwo->text(), QStringLiteral("2"));

    lines.reconcileObjects(QList<ListedObject *>{&three, &two, &one}, make,
                           [](const QList<DisplayableID> &keys) { return keys.first(2); });
    EXPECT_EQ(made, 3);
    EXPECT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.widget(two.id()), lineOfTwo);
    EXPECT_EQ(lines.widget(one.id()), nullptr);
    EXPECT_EQ(column->indexOf(lines.widget(three.id())), 0);
    EXPECT_EQ(column->indexOf(lineOfTwo), 1);
}

} // namespace
