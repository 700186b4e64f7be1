/*
 * Checks how the registry combines the values published by widgets into the set seen from the
 * focus object. It keeps one set of values for each publishing widget; current() goes from the
 * focus object outwards and takes each key from the nearest publisher that has it, no further than
 * the enclosing window. The fixture counts the change signal, which tells a change in the visible
 * values from a call that alters nothing. Where a test needs a focus it sets the focus object by
 * hand, except for the last one, where the registry follows the application.
 */
#include "app/FocusedValueRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using qw::FocusedValueRegistry;
using qw::FocusedValues;

namespace {

// The registry only keeps and compares addresses, so distinct made-up ones stand in for model objects.
template<typename Model>
Model *standIn(int &storage)
{
    // The result may be compared but not dereferenced, since no model object lives there.
    return reinterpret_cast<Model *>(&storage);
}

class FocusedValueRegistryTest : public ::testing::Test
{
protected:
    FocusedValueRegistryTest()
    {
        // Connected before a test body runs, so the count covers every publish and focus change a
        // test makes.
        QObject::connect(&registry, &FocusedValueRegistry::focusedValuesChanged, [this] { ++changes; });
    }

    FocusedValueRegistry registry;
    int changes = 0;
    int storage[5] = {};
    qw::Section *section = standIn<qw::Section>(storage[0]);
    qw::Chapter *chapter = standIn<qw::Chapter>(storage[1]);
    qw::Chapter *otherChapter = standIn<qw::Chapter>(storage[2]);
    qw::Page *page = standIn<qw::Page>(storage[3]);
    qw::Paragraph *paragraph = standIn<qw::Paragraph>(storage[4]);
};

TEST_F(FocusedValueRegistryTest, WithNothingFocusedEveryValueIsAbsent)
{
    QWidget window;
    FocusedValues values;
    values.focusedChapter = chapter;
    values.selectedPages = QSet<qw::Page *>{page};
    // The values are kept for the window, but without a focus object they are not visible, so no
    // change is signalled.
    registry.publish(&window, values);

    EXPECT_TRUE(registry.current().isEmpty());
    EXPECT_EQ(changes, 0);
}

TEST_F(FocusedValueRegistryTest, EachKeyComesFromThePublisherNearestTheFocus)
{
    QWidget window;
    auto *chapterView = new QWidget(&window);
    auto *pageView = new QWidget(chapterView);
    auto *textView = new QWidget(pageView);

    FocusedValues outer;
    outer.focusedSection = section;
    // The chapter view overrides this one with "chapter"; a search that preferred the outermost
    // publisher would return otherChapter.
    outer.focusedChapter = otherChapter;
    registry.publish(&window, outer);
    FocusedValues middle;
    middle.focusedChapter = chapter;
    middle.selectedPages = QSet<qw::Page *>{page};
    registry.publish(chapterView, middle);
    FocusedValues inner;
    inner.focusedPage = page;
    inner.focusedParagraph = paragraph;
    registry.publish(pageView, inner);

    // The text view publishes nothing itself, so the search finds its first values one step out,
    // at the page view.
    registry.setFocusObject(textView);
    const FocusedValues seen = registry.current();
    EXPECT_EQ(seen.focusedSection, section);
    EXPECT_EQ(seen.focusedChapter, chapter);
    EXPECT_EQ(seen.focusedPage, page);
    EXPECT_EQ(seen.focusedParagraph, paragraph);
    EXPECT_EQ(seen.selectedPages, (QSet<qw::Page *>{page}));
    EXPECT_FALSE(seen.selectedChapters.has_value());
    EXPECT_EQ(seen.focusedLinkTarget, nullptr);
    // The three publish calls came before there was a focus and changed nothing visible, so only
    // the focus change counts.
    EXPECT_EQ(changes, 1);

    // Focus on the chapter view: the page view inside it no longer counts.
    registry.setFocusObject(chapterView);
    EXPECT_EQ(registry.current().focusedChapter, chapter);
    EXPECT_EQ(registry.current().focusedPage, nullptr);
    EXPECT_EQ(changes, 2);
}

TEST_F(FocusedValueRegistryTest, AnEmptySelectionIsPresentAndHidesAnOuterOne)
{
    QWidget window;
    auto *structureView = new QWidget(&window);
    FocusedValues outer;
    outer.selectedChapters = QSet<qw::Chapter *>{chapter};
    registry.publish(&window, outer);
    FocusedValues inner;
    // A set that is present but empty says that nothing is selected here, while an absent one
    // would let the window's selection through.
    inner.selectedChapters = QSet<qw::Chapter *>{};
    registry.publish(structureView, inner);

    registry.setFocusObject(structureView);
    ASSERT_TRUE(registry.current().selectedChapters.has_value());
    EXPECT_TRUE(registry.current().selectedChapters->isEmpty());
    // isEmpty asks whether any key is present, so an empty selection still makes the values
    // non-empty.
    EXPECT_FALSE(registry.current().isEmpty());
}

TEST_F(FocusedValueRegistryTest, ValuesOfSiblingsAndOtherWindowsAreNotSeen)
{
    QWidget documentWindow;
    auto *leftPane = new QWidget(&documentWindow);
    auto *rightPane = new QWidget(&documentWindow);
    FocusedValues left;
    left.focusedPage = page;
    registry.publish(leftPane, left);
    FocusedValues windowValues;
    windowValues.focusedSection = section;
    registry.publish(&documentWindow, windowValues);

    // The search goes from the right pane to the window and does not descend into the left pane,
    // so the page published there stays out of sight.
    registry.setFocusObject(rightPane);
    EXPECT_EQ(registry.current().focusedPage, nullptr);
    EXPECT_EQ(registry.current().focusedSection, section);

    // A dialog of the document window is a window of its own: a command there sees nothing.
    auto *dialog = new QWidget(&documentWindow, Qt::Dialog);
    auto *field = new QLineEdit(dialog);
    // The search ends at the dialog, so not even the section published by its parent window is
    // found.
    registry.setFocusObject(field);
    EXPECT_TRUE(registry.current().isEmpty());
}

TEST_F(FocusedValueRegistryTest, FollowsPublishingWithdrawingAndDestruction)
{
    QWidget window;
    auto *pageView = new QWidget(&window);
    auto *textView = new QWidget(pageView);
    registry.setFocusObject(textView);
    // The focus object changed, but the visible values were empty before and after, so there is no
    // signal.
    EXPECT_EQ(changes, 0);

    FocusedValues values;
    values.focusedPage = page;
    registry.publish(pageView, values);
    EXPECT_EQ(registry.current().focusedPage, page);
    // publishedBy gives the widget's own entry, not the combination that current() builds from
    // several widgets.
    EXPECT_EQ(registry.publishedBy(pageView), values);
    EXPECT_EQ(changes, 1);

    registry.publish(pageView, values); // the same again changes nothing
    EXPECT_EQ(changes, 1);

    registry.withdraw(pageView);
    EXPECT_TRUE(registry.current().isEmpty());
    EXPECT_EQ(changes, 2);

    // Publishing again after a withdrawal is a real change, unlike the repeated call above, so it
    // is signalled.
    registry.publish(pageView, values);
    EXPECT_EQ(changes, 3);
    registry.publish(pageView, FocusedValues{}); // publishing nothing withdraws
    EXPECT_TRUE(registry.publishedBy(pageView).isEmpty());
    EXPECT_EQ(changes, 4);

    // A publisher that goes away takes its values along, and so does the focus object.
    registry.publish(pageView, values);
    // The focus object becomes null and does not move to the parent. The page view's values are
    // kept, as the next focus change shows.
    delete textView;
    EXPECT_EQ(registry.focusObject(), nullptr);
    EXPECT_TRUE(registry.current().isEmpty());
    registry.setFocusObject(pageView);
    EXPECT_EQ(registry.current().focusedPage, page);
    // Here one widget is both publisher and focus object, so its destruction has to clear both.
    delete pageView;
    EXPECT_TRUE(registry.current().isEmpty());
    EXPECT_EQ(registry.focusObject(), nullptr);
}

TEST_F(FocusedValueRegistryTest, FollowsTheApplicationFocus)
{
    registry.followApplicationFocus();
    QWidget window;
    auto *pageView = new QWidget(&window);
    auto *field = new QLineEdit(pageView);
    // Sits outside the page view, so moving the focus here has to make the focused page disappear.
    auto *otherField = new QLineEdit(&window);
    FocusedValues values;
    values.focusedPage = page;
    registry.publish(pageView, values);

    window.show();
    window.activateWindow();
    field->setFocus();
    // Showing and activating the window take effect through events, so these have to be processed
    // before the focus can be checked.
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != field)
        GTEST_SKIP() << "The platform gives no keyboard focus to the test window.";
    EXPECT_EQ(registry.focusObject(), field);
    EXPECT_EQ(registry.current().focusedPage, page);

    otherField->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(registry.current().focusedPage, nullptr);
}

} // namespace
