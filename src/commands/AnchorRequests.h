#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace qw {

class LinkTarget;
class ObjectContext;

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

// The panel "Anchor List" of "New Link...": the document's anchors by name, and "Select Anchor", which
// hands the chosen one over and closes the panel. The panel deletes itself when closed.
class AnchorListPanel : public QDialog
{
    Q_OBJECT

public:
    AnchorListPanel(ObjectContext *context, std::function<void(LinkTarget *anchor)> choose, QWidget *parent = nullptr);

    QListWidget *list() const { return list_; }
    QPushButton *selectButton() const { return selectButton_; }

private:
    QList<LinkTarget *> anchors_;
    QListWidget *list_;
    QPushButton *selectButton_;
};

} // namespace qw
