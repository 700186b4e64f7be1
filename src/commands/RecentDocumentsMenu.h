#pragma once

#include <QMenu>
#include <QPointer>

namespace qw {

class NewItemCommands;

// The "Open Recent" submenu: one item per recent document (its icon and its package's name, the full
// path as tool tip), a separator and "Clear Menu". It is rebuilt each time it is about to show.
// A name that two recent documents share is followed by its folder, so the two can be told apart.
class RecentDocumentsMenu : public QMenu
{
    Q_OBJECT

public:
    RecentDocumentsMenu(NewItemCommands &commands, QAction *clearMenu, QWidget *parent = nullptr);
    ~RecentDocumentsMenu() override;

    void rebuild();
    // The items of the recent documents, in menu order.
    QList<QAction *> documentActions() const;
    // The item texts for the given package paths, in their order.
    static QStringList itemTitles(const QStringList &paths);

private:
    QPointer<NewItemCommands> commands_;
    QPointer<QAction> clearMenu_;
};

} // namespace qw
