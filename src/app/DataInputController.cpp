/*
 * Builds a small form around a DataInputObject and keeps the two in step. A toggled button writes
 * to the object at once, while a typed scale waits for commitEditing. Changes of the object come
 * back through its signals to showValue1 and showOptions, which rewrite the widgets. The object is
 * held weakly and may go first, so the code here tests the pointer before using it.
 */
#include "app/DataInputController.h"

#include "app/DataInputObject.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qw {

namespace {

struct AccessoryTexts
{
    QString optionsLabel;
    QString firstOption;
    QString secondOption;
};

AccessoryTexts textsFor(DataInputController::Accessory accessory)
{
    switch (accessory) {
    case DataInputController::Accessory::DocumentExport:
        return {QStringLiteral("Figures:"), QStringLiteral("Scale images to their size in the document"),
                QStringLiteral("Export the original image files")};
    case DataInputController::Accessory::PrintView:
        return {QStringLiteral("Header and footer:"), QStringLiteral("Print page header and footer"),
                QStringLiteral("Leave them out")};
    case DataInputController::Accessory::TableExport:
        return {QStringLiteral("Format:"), QStringLiteral("Rich text (RTF)"), QStringLiteral("Plain text")};
    }
    return {};
}

} // namespace

DataInputController::DataInputController(Accessory accessory, DataInputObject *representedObject, QWidget *parent)
    : QWidget(parent), representedObject_(representedObject)
{
    const AccessoryTexts texts = textsFor(accessory);
    auto *form = new QFormLayout(this);

    if (accessory == Accessory::PrintView) {
        valueField_ = new QLineEdit(this);
        valueField_->setMaximumWidth(80);
        form->addRow(QStringLiteral("Scale:"), valueField_);
        connect(valueField_, &QLineEdit::editingFinished, this, &DataInputController::commitEditing);
    }

    firstOption_ = new QRadioButton(texts.firstOption, this);
    secondOption_ = new QRadioButton(texts.secondOption, this);
    auto *group = new QButtonGroup(this);
    group->addButton(firstOption_);
    group->addButton(secondOption_);
    auto *options = new QVBoxLayout;
    options->addWidget(firstOption_);
    options->addWidget(secondOption_);
    form->addRow(texts.optionsLabel, options);

    // Only the button that becomes checked writes; the matching toggle to false of the other is
    // ignored. One call is enough, because the object sets both flags together.
    connect(firstOption_, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked && representedObject_)
            representedObject_->setBoolValue1(true);
    });
    connect(secondOption_, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked && representedObject_)
            representedObject_->setBoolValue2(true);
    });
    if (representedObject_) {
        connect(representedObject_, &DataInputObject::value1Changed, this, &DataInputController::showValue1);
        connect(representedObject_, &DataInputObject::boolValue1Changed, this, &DataInputController::showOptions);
        connect(representedObject_, &DataInputObject::boolValue2Changed, this, &DataInputController::showOptions);
    }
    // The signals report only later changes, so the first values are fetched here. A fresh object
    // has both flags false and leaves both buttons unchecked.
    showValue1();
    showOptions();
}

DataInputController::~DataInputController() = default;

void DataInputController::commitEditing()
{
    if (!valueField_ || !representedObject_)
        return;
    // The value is passed as text because the object takes value1 in no other form. The field is
    // redrawn by hand: refused text, or "2.50" over a stored 2.5, changes nothing and so emits no
    // value1Changed.
    representedObject_->setValueForKey(QStringLiteral("value1"), valueField_->text());
    showValue1();
}

void DataInputController::showValue1()
{
    if (valueField_ && representedObject_)
        valueField_->setText(QString::number(representedObject_->value1(), 'g', QLocale::FloatingPointShortest));
}

void DataInputController::showOptions()
{
    if (!representedObject_)
        return;
    // Qt ignores setChecked(false) on the checked button of an exclusive group; that button goes
    // off when the other is checked. The toggles this causes write back values the object already
    // has, so no loop arises.
    firstOption_->setChecked(representedObject_->boolValue1());
    secondOption_->setChecked(representedObject_->boolValue2());
}

} // namespace qw

#include "moc_DataInputController.cpp"
