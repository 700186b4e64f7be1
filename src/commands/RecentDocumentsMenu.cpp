#include "commands/RecentDocumentsMenu.h"

#include "commands/NewItemCommands.h"

#include <QFileIconProvider>
#include <QFileInfo>

namespace qw {

namespace {

const char *const kDocumentPathProperty = "recentDocumentPath";

} // namespace

RecentDocumentsMenu::RecentDocumentsMenu(NewItemCommands &commands, QAction *clearMenu, QWidget *parent)
    : QMenu(QStringLiteral("Open Recent"), parent)
    , commands_(&commands)
    , clearMenu_(clearMenu)
{
    connect(this, &QMenu::aboutToShow, this, &RecentDocumentsMenu::rebuild);
    rebuild();
}

RecentDocumentsMenu::~RecentDocumentsMenu() = default;

void RecentDocumentsMenu::rebuild()
{
    // Deletes the items it made; the shared "Clear Menu" belongs to the registry and is only taken out.
    clear();
    if (commands_) {
        const QFileIconProvider icons;
        for (const QString &path : commands_->recentDocuments()) {
            const QFileInfo info(path);
            QAction *item = addAction(icons.icon(info), info.fileName());
            item->setToolTip(path);
            item->setProperty(kDocumentPathProperty, path);
            connect(item, &QAction::triggered, this, [commands = commands_, path] {
                if (commands)
                    commands->openPackage(path);
            });
        }
    }
    addSeparator();
    if (clearMenu_)
        addAction(clearMenu_);
}

QList<QAction *> RecentDocumentsMenu::documentActions() const
{
    QList<QAction *> items;
    for (QAction *action : actions()) {
        if (action->property(kDocumentPathProperty).isValid())
            items.append(action);
    }
    return items;
}

} // namespace qw
