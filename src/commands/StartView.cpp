/*
 * Builds a start page with two buttons and a list of recent documents. The buttons trigger
 * registered commands, while activating a list row opens its path directly through
 * NewItemCommands. The list is filled once during construction and again whenever that object
 * signals a change.
 */
#include "commands/StartView.h"

#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/NewItemCommands.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

namespace {

constexpr int kPathRole = Qt::UserRole;

// The label has no parent yet; adding it to the view's layout hands it over to the view.
QLabel *heading(const QString &text, double scale)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

StartView::StartView(CommandRegistry &registry, NewItemCommands &commands, QWidget *parent)
    : QWidget(parent)
    , commands_(&commands)
    , newButton_(new QPushButton(QStringLiteral("New...")))
    , openButton_(new QPushButton(QStringLiteral("Open...")))
    , recentList_(new QListWidget)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(heading(QStringLiteral("Quirewright"), 1.8));
    layout->addWidget(new QLabel(QStringLiteral("Create a new document, or open one you have worked on.")));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(newButton_);
    buttons->addWidget(openButton_);
    buttons->addStretch();
    layout->addLayout(buttons);

    layout->addSpacing(12);
    layout->addWidget(heading(QStringLiteral("Recent Documents"), 1.0));
    recentList_->setObjectName(QStringLiteral("recentDocuments"));
    layout->addWidget(recentList_, 1);

    // The registry is the connection's context object, so the connection ends with it and the
    // captured reference is not used after its destruction.
    connect(newButton_, &QPushButton::clicked, &registry, [&registry] { registry.trigger(commandIds::newDocument); });
    connect(openButton_, &QPushButton::clicked, &registry, [&registry] { registry.trigger(commandIds::openDocument); });
    connect(recentList_, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const QString path = item->data(kPathRole).toString();
        // A row without a stored path, such as the placeholder, opens nothing.
        if (commands_ && !path.isEmpty())
            commands_->openPackage(path);
    });
    connect(&commands, &NewItemCommands::recentDocumentsChanged, this, &StartView::showRecentDocuments);
    showRecentDocuments();
    newButton_->setFocus();
}

StartView::~StartView() = default;

void StartView::showRecentDocuments()
{
    // Clearing deletes the old items, so no pointer to a row may be kept across a refresh.
    recentList_->clear();
    const QStringList paths = commands_ ? commands_->recentDocuments() : QStringList();
    if (paths.isEmpty()) {
        // Passing the list as parent both appends the item and gives the list ownership, so no
        // separate add call follows.
        auto *none = new QListWidgetItem(QStringLiteral("No recent documents"), recentList_);
        // Without flags the placeholder can be neither selected nor activated.
        none->setFlags(Qt::NoItemFlags);
        return;
    }
    const QFileIconProvider icons;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        auto *item = new QListWidgetItem(icons.icon(info), info.fileName(), recentList_);
        item->setToolTip(path);
        // The row shows only the file name, so the full path is stored with it for the activation
        // handler to read.
        item->setData(kPathRole, path);
    }
}

} // namespace qw

#include "moc_StartView.cpp"
