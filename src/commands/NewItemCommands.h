#pragma once

#include "commands/CommandEnvironment.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace qw {

class CommandRegistry;

// The first items of the File menu: "New..." (Ctrl+N), "Open..." (Ctrl+O) and the "Open Recent"
// submenu with its "Clear Menu". All are always enabled.
//
// - "New..." asks for a place, creates an empty document package there and opens it.
// - "Open..." asks for a package (its folder or its "contents.qwrsq") and opens it; a package that is
//   open already only comes to the front.
// - "Open Recent" lists the recent packages, most recent first, once launching has finished.
//
// A place for a new package is never one that holds something else: see PackageDestination.
class NewItemCommands : public QObject
{
    Q_OBJECT

public:
    NewItemCommands(CommandEnvironment environment, QObject *parent = nullptr);
    ~NewItemCommands() override;

    void registerIn(CommandRegistry &registry);

    void newDocument();
    void openDocumentWithPanel();
    // Opens a package by its folder or store file; an open one comes to the front. Gives whether a
    // document is open afterwards.
    bool openPackage(const QString &path);
    void clearRecentDocuments();

    // The entries of "Open Recent": package folders, most recent first; none before launching finished.
    QStringList recentDocuments() const;

signals:
    // The recent documents (or whether they are shown) may have changed.
    void recentDocumentsChanged();

private:
    CommandEnvironment environment_;
};

} // namespace qw
