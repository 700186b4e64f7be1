/*
 * Builds a small dialog whose text field steers its accept button. Each edit decides again whether
 * the button is enabled, and accepting passes the text to the callback given at construction.
 * Cancelling closes the window without calling it.
 */
#include "commands/AnchorRequests.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

AnchorNameRequest::AnchorNameRequest(std::function<void(const QString &name)> insert, QWidget *parent)
    : QDialog(parent)
    , nameField_(new QLineEdit(this))
    , insertButton_(nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Data Request"));
    setMinimumSize(390, 100);
    nameField_->setPlaceholderText(QStringLiteral("Anchor Name"));

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    insertButton_ = buttons->addButton(QStringLiteral("Insert Anchor"), QDialogButtonBox::AcceptRole);
    insertButton_->setDefault(true);
    // The field starts empty and textChanged reports only later edits, so the starting state has
    // to be set by hand.
    insertButton_->setEnabled(false);
    connect(nameField_, &QLineEdit::textChanged, this,
            [this](const QString &text) { insertButton_->setEnabled(!text.trimmed().isEmpty()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this, insert = std::move(insert)] {
        // The name is copied before accept() closes a window that deletes itself. The callback
        // then runs with the dialog already hidden and gets the untrimmed copy.
        const QString name = nameField_->text();
        if (name.trimmed().isEmpty())
            return;
        accept();
        insert(name);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Anchor Name"), this));
    layout->addWidget(nameField_);
    layout->addWidget(buttons);
}

} // namespace qw

#include "moc_AnchorRequests.cpp"
