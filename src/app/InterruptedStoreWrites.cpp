#include "app/InterruptedStoreWrites.h"

#include "app/DocumentPackage.h"
#include "app/FileOperations.h"

#include <QDebug>
#include <QDir>
#include <QRegularExpression>

namespace qw {

bool isInterruptedStoreWriteName(const QString &name)
{
    // The random part of the atomic write's name is 8 letters or digits; the store's backup adds
    // ".tmp-" and a UUID without braces or dashes, and SQLite its rollback journal.
    static const QRegularExpression pattern(QStringLiteral("^\\.%1\\.[A-Za-z0-9]{8}\\.tmp(\\.tmp-[0-9a-f]{32}(-journal)?)?$")
                                                .arg(QRegularExpression::escape(kStoreFileName)));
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

} // namespace qw
