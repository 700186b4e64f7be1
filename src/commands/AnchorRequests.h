#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace qw {

// The small window "Data Request" of "New Anchor...": the label and placeholder "Anchor Name", a field
// that starts empty, and the buttons "Cancel" and "Insert Anchor". "Insert Anchor" stays dimmed while
// the name is empty or only spaces; choosing it closes the window and hands the name over as typed.
// The window deletes itself when closed.
class AnchorNameRequest : public QDialog
{
    Q_OBJECT

public:
    AnchorNameRequest(std::function<void(const QString &name)> insert, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return nameField_; }
    QPushButton *insertButton() const { return insertButton_; }

private:
    QLineEdit *nameField_;
    QPushButton *insertButton_;
};

} // namespace qw
