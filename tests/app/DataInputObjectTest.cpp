/*
 * Checks a small options object, which holds one number and two mutually exclusive flags, and the
 * Qt view that edits it. The early tests drive the object alone, through typed setters and through
 * string keys carrying QVariant values, and watch its change signals. A table of texts then pins
 * down which input counts as a number. The last tests put a view on top and follow data both ways:
 * edits and clicks reach the object, and changes to the object reach the buttons.
 */
#include "app/DataInputController.h"
#include "app/DataInputObject.h"

#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <vector>

using qw::DataInputController;
using qw::DataInputObject;

namespace {

// Both flags off is possible only before the first change; once either is set, the tests below
// expect exactly one to be on.
TEST(DataInputObject, StartsAtZeroWithBothOptionsOff)
{
    const DataInputObject object;
    EXPECT_EQ(object.value1(), 0.0);
    EXPECT_FALSE(object.boolValue1());
    EXPECT_FALSE(object.boolValue2());
}

TEST(DataInputObject, TheTwoOptionsExcludeEachOther)
{
    DataInputObject object;
    std::vector<QString> announced;
    QObject::connect(&object, &DataInputObject::boolValue1Changed,
                     [&](bool value) { announced.push_back(QStringLiteral("boolValue1 %1").arg(value)); });
    QObject::connect(&object, &DataInputObject::boolValue2Changed,
                     [&](bool value) { announced.push_back(QStringLiteral("boolValue2 %1").arg(value)); });

    // Setting the second off while the first is off turns the first on, and says so.
    object.setValueForKey(QStringLiteral("boolValue2"), false);
    EXPECT_TRUE(object.boolValue1());
    EXPECT_FALSE(object.boolValue2());
    // One entry only: boolValue2 was already false, so just the flag that really changed is
    // announced. QString::arg renders true as 1.
    EXPECT_EQ(announced, std::vector<QString>{QStringLiteral("boolValue1 1")});

    object.setBoolValue1(false);
    EXPECT_TRUE(object.boolValue2());
    object.setValueForKey(QStringLiteral("boolValue1"), true);
    EXPECT_TRUE(object.boolValue1());
    EXPECT_FALSE(object.boolValue2());
    // Leaves the first option off, so the integer 1 set next has a visible effect.
    object.setBoolValue2(true);
    EXPECT_FALSE(object.boolValue1());

    // Values that are not booleans but convert to one count; an absent value changes nothing.
    object.setValueForKey(QStringLiteral("boolValue1"), 1);
    EXPECT_TRUE(object.boolValue1());
    // An invalid QVariant converts to false, which would switch the second option on, so it has to
    // be ignored before any conversion.
    object.setValueForKey(QStringLiteral("boolValue1"), QVariant());
    EXPECT_TRUE(object.boolValue1());
    EXPECT_FALSE(object.boolValue2());
}

struct NumberTextCase
{
    const char *text;
    bool accepted;
    // Compared only when accepted is true; the refused rows just carry 0.
    double value;
};

// Names each case by its text, so the test names stay the same from one build to the next.
void PrintTo(const NumberTextCase &numberCase, std::ostream *stream)
{
    *stream << '"' << numberCase.text << '"';
}

class DataInputObjectValue1 : public ::testing::TestWithParam<NumberTextCase>
{
};

// The entire text must parse, but fractions are welcome. Starting from 7, a value no row uses,
// shows that refused text leaves the old number: "2.5x" still gives 7, not 2.5. The key call
// returns true even then, because its result reports a known key rather than an accepted value.
TEST_P(DataInputObjectValue1, TakesOnlyAWholeNumberText)
{
    const NumberTextCase &numberCase = GetParam();
    DataInputObject object;
    object.setValue1(7);
    EXPECT_TRUE(object.setValueForKey(QStringLiteral("value1"), QString::fromUtf8(numberCase.text)));
    EXPECT_EQ(object.value1(), numberCase.accepted ? numberCase.value : 7.0) << "text \"" << numberCase.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DataInputObjectValue1,
    ::testing::Values(NumberTextCase{"2.5", true, 2.5}, NumberTextCase{"0.75", true, 0.75},
                      NumberTextCase{"+1e1", true, 10}, NumberTextCase{".5", true, 0.5}, NumberTextCase{"3", true, 3},
                      NumberTextCase{"abc", false, 0}, NumberTextCase{"", false, 0}, NumberTextCase{" 2.5", false, 0},
                      NumberTextCase{"2.5 ", false, 0}, NumberTextCase{"2.5x", false, 0},
                      NumberTextCase{"2,5", false, 0}, NumberTextCase{"nan", false, 0},
                      NumberTextCase{"inf", false, 0}, NumberTextCase{"1e999", false, 0}));

TEST(DataInputObject, Value1TakesOnlyTextAndUnknownKeysAreRefused)
{
    DataInputObject object;
    object.setValueForKey(QStringLiteral("value1"), QStringLiteral("1.5"));
    object.setValueForKey(QStringLiteral("value1"), 4.0); // a number, not text
    EXPECT_EQ(object.value1(), 1.5);
    // The number goes in as text but is read back as a double.
    EXPECT_EQ(object.valueForKey(QStringLiteral("value1")), QVariant(1.5));
    EXPECT_EQ(object.valueForKey(QStringLiteral("boolValue2")), QVariant(false));

    EXPECT_FALSE(object.valueForKey(QStringLiteral("scale")).isValid());
    EXPECT_FALSE(object.setValueForKey(QStringLiteral("scale"), QStringLiteral("2")));
}

TEST(DataInputController, ThePrintAccessoryShowsAndEditsTheObject)
{
    // Declared before the view that holds its address, so it is destroyed after it.
    DataInputObject object;
    object.setValue1(1.0);
    object.setBoolValue1(true);
    DataInputController view(DataInputController::Accessory::PrintView, &object);

    // Fatal on purpose: the lines below dereference the field, which is null for the export
    // accessories.
    ASSERT_NE(view.valueField(), nullptr);
    EXPECT_EQ(view.valueField()->text(), QStringLiteral("1"));
    EXPECT_TRUE(view.firstOption()->isChecked());
    EXPECT_FALSE(view.secondOption()->isChecked());

    // QLineEdit::setText does not emit editingFinished, so commitEditing is what carries the text
    // to the object.
    view.valueField()->setText(QStringLiteral("2.5"));
    view.commitEditing();
    EXPECT_EQ(object.value1(), 2.5);
    view.valueField()->setText(QStringLiteral("large"));
    view.commitEditing();
    EXPECT_EQ(object.value1(), 2.5);
    // Refused text is also replaced in the field, which goes back to showing the object's number.
    EXPECT_EQ(view.valueField()->text(), QStringLiteral("2.5"));

    view.secondOption()->click();
    EXPECT_FALSE(object.boolValue1());
    EXPECT_TRUE(object.boolValue2());
    // The opposite direction: a change made on the object must move the buttons without a click.
    object.setBoolValue1(true);
    EXPECT_TRUE(view.firstOption()->isChecked());
    EXPECT_FALSE(view.secondOption()->isChecked());
}

TEST(DataInputController, TheExportAccessoriesOfferTwoChoicesAndNoNumber)
{
    DataInputObject documentOptions;
    // Turning the first option off on a fresh object turns the second on, which is the state the
    // view must show.
    documentOptions.setBoolValue1(false);
    const DataInputController documentView(DataInputController::Accessory::DocumentExport, &documentOptions);
    EXPECT_EQ(documentView.valueField(), nullptr);
    EXPECT_FALSE(documentView.firstOption()->isChecked());
    EXPECT_TRUE(documentView.secondOption()->isChecked());

    DataInputObject tableOptions;
    tableOptions.setBoolValue1(true);
    tableOptions.setBoolValue2(false);
    const DataInputController tableView(DataInputController::Accessory::TableExport, &tableOptions);
    EXPECT_EQ(tableView.firstOption()->text(), QStringLiteral("Rich text (RTF)"));
    EXPECT_TRUE(tableView.firstOption()->isChecked());
    tableView.secondOption()->click();
    EXPECT_FALSE(tableOptions.boolValue1());
}

} // namespace
