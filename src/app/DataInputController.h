#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QRadioButton;

namespace qw {

class DataInputObject;

// The options view that an export or print command adds to its file dialog or alert, bound to a
// DataInputObject (the represented object, which the caller keeps):
// - DocumentExport: how figures are exported (boolValue1: images scaled to their size in the
//   document; boolValue2: the original image files);
// - PrintView: the scale factor (value1) and whether the page header and footer are printed
//   (boolValue1; boolValue2 leaves them out);
// - TableExport: the format of an exported data table (boolValue1: rich text; boolValue2: plain text).
class DataInputController : public QWidget
{
    Q_OBJECT

public:
    enum class Accessory { DocumentExport, PrintView, TableExport };

    DataInputController(Accessory accessory, DataInputObject *representedObject, QWidget *parent = nullptr);
    ~DataInputController() override;

    DataInputObject *representedObject() const { return representedObject_; }

    // Hands the scale factor still being typed to the object; call it before reading the object after
    // the dialog closed. Text that is not a number leaves the value as it was and is put back.
    void commitEditing();

    QRadioButton *firstOption() const { return firstOption_; }
    QRadioButton *secondOption() const { return secondOption_; }
    // The scale factor field; only the print accessory has one.
    QLineEdit *valueField() const { return valueField_; }

private:
    void showValue1();
    void showOptions();

    QPointer<DataInputObject> representedObject_;
    QRadioButton *firstOption_;
    QRadioButton *secondOption_;
    QLineEdit *valueField_ = nullptr;
};

} // namespace qw
