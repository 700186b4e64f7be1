#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class DataContainer;

// The window of the "Data Request" dialog over a DataContainer: the label (and the text field, when
// the container shows one) in the first row, the reject and accept buttons at the trailing edge of the
// second. Return presses the accept button. Only the two buttons close the window (Escape does
// nothing, so a question is never answered by accident); each closes it and then has the container
// run its action. A window closed in any other way runs neither action.
class DataView : public QDialog
{
    Q_OBJECT

public:
    // Takes ownership of `container`; its fields must be set before.
    explicit DataView(DataContainer *container, QWidget *parent = nullptr);
    ~DataView() override;

    // Makes the window titled "Data Request", centres it on the screen and shows it without blocking.
    // The caller keeps the window (a document keeps the last one it opened), which ends it.
    static std::unique_ptr<DataView> open(DataContainer *container);

    DataContainer *container() const { return container_; }
    QLabel *label() const { return label_; }
    QLineEdit *textField() const { return textField_; }
    QPushButton *acceptButton() const { return acceptButton_; }
    QPushButton *rejectButton() const { return rejectButton_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    DataContainer *container_;
    QLabel *label_;
    QLineEdit *textField_ = nullptr;
    QPushButton *acceptButton_;
    QPushButton *rejectButton_;
};

} // namespace qw
