#include "commands/AnchorRequests.h"

#include "model/LinkTarget.h"
#include "platform/store/ObjectContext.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
    insertButton_->setEnabled(false);
    connect(nameField_, &QLineEdit::textChanged, this,
            [this](const QString &text) { insertButton_->setEnabled(!text.trimmed().isEmpty()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this, insert = std::move(insert)] {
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

AnchorListPanel::AnchorListPanel(ObjectContext *context, std::function<void(LinkTarget *anchor)> choose, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , list_(new QListWidget(this))
    , selectButton_(new QPushButton(QStringLiteral("Select Anchor"), this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Anchor List"));
    setMinimumSize(300, 300);
    if (context) {
        if (Result<QList<LinkTarget *>> found = context->fetch<LinkTarget>(linkTargetsByNameFetchRequest()); found)
            anchors_ = *found;
    }
    for (const LinkTarget *anchor : std::as_const(anchors_))
        list_->addItem(anchor->name().isEmpty() ? QStringLiteral("(unnamed)") : anchor->name());
    selectButton_->setDefault(true);
    selectButton_->setEnabled(false);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { selectButton_->setEnabled(row >= 0); });
    const auto chooseCurrent = [this, choose = std::move(choose)] {
        const int row = list_->currentRow();
        if (row < 0 || row >= anchors_.size())
            return;
        LinkTarget *anchor = anchors_[row];
        accept();
        if (!anchor->isDeleted())
            choose(anchor);
    };
    connect(selectButton_, &QPushButton::clicked, this, chooseCurrent);
    connect(list_, &QListWidget::itemDoubleClicked, this, chooseCurrent);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(selectButton_);
}

} // namespace qw
