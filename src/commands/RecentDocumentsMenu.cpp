/*
 * Fills a submenu from the paths that NewItemCommands reports and opens the chosen one through the
 * same object. Each rebuild discards the old items, asks for the paths again and tags every new
 * item with its path. That tag is what later tells document items from the separator and the
 * shared clear action.
 */
#include "commands/RecentDocumentsMenu.h"

#include "commands/NewItemCommands.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>

namespace qw {

namespace {

const char *const kDocumentPathProperty = "recentDocumentPath";

// The folder as a file manager shows it: the home folder as "~".
QString displayedFolder(const QString &packagePath)
{
    const QString folder = QFileInfo(packagePath).absolutePath();
    const QString home = QDir::homePath();
    if (folder == home)
        return QStringLiteral("~");
    // The added slash keeps a folder that merely begins with the same letters from matching: with
    // home /home/ann, /home/ann/Docs gives ~/Docs, while /home/annex stays whole.
    if (folder.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + folder.mid(home.size());
    return QDir::toNativeSeparators(folder);
}

} // namespace

RecentDocumentsMenu::RecentDocumentsMenu(NewItemCommands &commands, QAction *clearMenu, QWidget *parent)
    : QMenu(QStringLiteral("Open Recent"), parent)
    , commands_(&commands)
    , clearMenu_(clearMenu)
{
    connect(this, &QMenu::aboutToShow, this, &RecentDocumentsMenu::rebuild);
    // Filled once here too, so documentActions() has its items before the menu is first shown.
    rebuild();
}

RecentDocumentsMenu::~RecentDocumentsMenu() = default;

void RecentDocumentsMenu::rebuild()
{
    // Deletes the items it made; the shared "Clear Menu" belongs to the registry and is only taken out.
    clear();
    if (commands_) {
        const QFileIconProvider icons;
        const QStringList paths = commands_->recentDocuments();
        const QStringList titles = itemTitles(paths);
        for (qsizetype index = 0; index < paths.size(); ++index) {
            const QString &path = paths[index];
            QAction *item = addAction(icons.icon(QFileInfo(path)), titles[index]);
            item->setToolTip(path);
            item->setProperty(kDocumentPathProperty, path);
            // The path is captured by copy because the list it comes from ends with this function,
            // while the item lives on until the next rebuild.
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

QStringList RecentDocumentsMenu::itemTitles(const QStringList &paths)
{
    // Names are counted first, since a title depends on the whole list: for a/Notes, b/Notes and
    // b/Plan, both Notes get their folder and Plan stays bare.
    QHash<QString, int> nameCounts;
    for (const QString &path : paths)
        ++nameCounts[QFileInfo(path).fileName()];
    QStringList titles;
    titles.reserve(paths.size());
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        titles.append(nameCounts.value(name) > 1 ? name + QStringLiteral(" \u2014 ") + displayedFolder(path) : name);
    }
    return titles;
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

#include "moc_RecentDocumentsMenu.cpp"
