#include "app/InterruptedStoreWrites.h"

#include "app/DocumentPackage.h"
#include "app/FileOperations.h"
#include "platform/store/StoreFileLock.h"

#include <QDebug>
#include <QDir>
#include <QRegularExpression>

namespace qw {

bool isInterruptedStoreWriteName(const QString &name)
{
    // The random part of the atomic write's name is 8 letters or digits; the store's backup adds
    // ".tmp-" and a UUID without braces or dashes, and SQLite its journal or log.
    static const QRegularExpression pattern(
        QStringLiteral("^\\.%1\\.[A-Za-z0-9]{8}\\.tmp(\\.tmp-[0-9a-f]{32})?(-journal|-wal|-shm)?$").arg(QRegularExpression::escape(kStoreFileName)));
    return pattern.match(name).hasMatch();
}

QStringList removeInterruptedStoreWrites(const QString &packagePath)
{
    const QString folder = files::normalizedPath(packagePath);
    if (files::entryKind(folder) != files::EntryKind::Folder)
        return {};
    QStringList removed;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!isInterruptedStoreWriteName(name))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        // QDir lists links to files as files; only a regular file of the package's own is removed.
        if (files::entryKind(path) != files::EntryKind::File)
            continue;
        if (Status gone = files::removeEntry(path); !gone) {
            qInfo().noquote() << QStringLiteral("The unfinished save %1 could not be removed. Reason: ").arg(name)
                                     + gone.error().localizedDescription;
            continue;
        }
        removed.append(name);
    }
    return removed;
}

Status rollBackInterruptedStoreChange(const QString &packagePath)
{
    const QString store = files::normalizedPath(packagePath) + QLatin1Char('/') + kStoreFileName;
    const bool interrupted = files::entryExists(store + QStringLiteral("-journal")) || files::entryExists(store + QStringLiteral("-wal"));
    // A store file that is missing or of the wrong kind is the package check's to report.
    if (!interrupted || files::entryKind(store) != files::EntryKind::File)
        return {};
    const Result<std::unique_ptr<StoreFileLock>> lock = StoreFileLock::take(store, StoreFileLock::Purpose::Copying);
    return lock ? Status() : Status(lock.error());
}

} // namespace qw
