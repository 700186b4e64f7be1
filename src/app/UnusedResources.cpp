#include "app/UnusedResources.h"

#include "app/DocumentPackage.h"
#include "app/FileOperations.h"
#include "app/ResourceManager.h"
#include "model/Figure.h"
#include "model/FileReference.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "platform/store/ObjectContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <optional>

namespace qw {

namespace {

// Fewer references than this in a whole document look like items that were not read, not like files
// that are no longer used.
constexpr int kMinimumReferenceCount = 4;

struct References
{
    QSet<QString> names; // file names within "Resources"
    int count = 0;
};

// The objects of one kind, or nothing when the fetch fails.
template<typename Item>
std::optional<QList<Item *>> fetchAll(const ObjectContext &context)
{
    Result<QList<Item *>> items = context.fetch<Item>(Item::fetchRequest());
    if (!items)
        return std::nullopt;
    return *items;
}

// The first component of `path` below `folder`, when `path` lies inside it.
std::optional<QString> nameBelow(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty() || !files::isInside(path, folder))
        return std::nullopt;
    return path.mid(folder.size() + 1).section(QLatin1Char('/'), 0, 0);
}

struct Folders
{
    QString package;
    QString packageResources;
    QString workingResources;
};

// The resource a location names: the entry of the package's "Resources" it lies in, directly, through
// the working copy's link, or after resolving links.
std::optional<QString> resourceNameOfLocation(const QString &location, const Folders &folders)
{
    const QString path = files::normalizedPath(location);
    if (auto name = nameBelow(path, folders.packageResources))
        return name;
    if (auto name = nameBelow(path, folders.workingResources))
        return name;
    return nameBelow(QFileInfo(path).canonicalFilePath(), QFileInfo(folders.packageResources).canonicalFilePath());
}

template<typename Item>
bool collectNamedFiles(const ObjectContext &context, QString (Item::*fileName)() const, References &references)
{
    const auto items = fetchAll<Item>(context);
    if (!items)
        return false;
    for (const Item *item : *items) {
        const QString name = (item->*fileName)();
        if (name.isEmpty())
            continue;
        if (!isSingleComponentName(name))
            return false;
        references.names.insert(name);
        ++references.count;
    }
    return true;
}

// A file reference keeps where its file is as an absolute path (twice: as recorded and as last known)
// and as a path relative to the package folder; any of them inside "Resources" keeps that entry.
bool collectFileReferences(const ObjectContext &context, const Folders &folders, References &references)
{
    const auto items = fetchAll<FileReference>(context);
    if (!items)
        return false;
    for (const FileReference *item : *items) {
        QStringList locations;
        for (const QString &absolute : {item->absoluteLocation(), item->filePath()}) {
            if (absolute.isEmpty())
                continue;
            if (!QDir::isAbsolutePath(absolute))
                return false;
            locations.append(absolute);
        }
        if (const QString relative = item->relativeLocation(); !relative.isEmpty())
            locations.append(QDir(folders.package).filePath(relative));
        if (locations.isEmpty())
            continue;
        for (const QString &location : locations) {
            if (auto name = resourceNameOfLocation(location, folders))
                references.names.insert(*name);
        }
        ++references.count;
    }
    return true;
}

// The entries of the package's "Resources" that a sweep may remove: visible regular files and folders.
std::optional<QStringList> candidateNames(const QString &packageResources)
{
    if (files::entryKind(packageResources) != files::EntryKind::Folder)
        return std::nullopt;
    QDir folder(packageResources);
    if (!folder.isReadable())
        return std::nullopt;
    QStringList candidates;
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const files::EntryKind kind = files::entryKind(packageResources + QLatin1Char('/') + name);
        if (kind == files::EntryKind::File || kind == files::EntryKind::Folder)
            candidates.append(name);
    }
    return candidates;
}

void removeWorkingCopyLink(const QString &workingResources, const QString &packageEntry)
{
    const QString link = workingResources + QLatin1Char('/') + files::fileName(packageEntry);
    if (files::isSymbolicLinkTo(link, packageEntry))
        (void)files::removeEntry(link);
}

} // namespace

QStringList removeUnusedResources(ResourceManager &manager, const ObjectContext &context)
{
    if (manager.activeBaseContainerURL().isEmpty() || context.hasChanges())
        return {};
    const Folders folders{manager.baseContainerURL(), manager.baseContainerURL() + QLatin1Char('/') + kResourcesFolderName,
                          manager.activeBaseContainerURL() + QLatin1Char('/') + kResourcesFolderName};
    const QString &packageResources = folders.packageResources;
    const QString &workingResources = folders.workingResources;

    const std::optional<QStringList> candidates = candidateNames(packageResources);
    if (!candidates || candidates->isEmpty())
        return {};
    References references;
    if (!collectNamedFiles(context, &Figure::imageFileName, references)
        || !collectNamedFiles(context, &Movie::movieFileName, references)
        || !collectNamedFiles(context, &PDFObject::pdfFileName, references)
        || !collectFileReferences(context, folders, references))
        return {};
    if (references.count < kMinimumReferenceCount)
        return {};

    QStringList trashed;
    for (const QString &name : *candidates) {
        if (references.names.contains(name))
            continue;
        const QString entry = packageResources + QLatin1Char('/') + name;
        if (!QFile::moveToTrash(entry))
            continue;
        removeWorkingCopyLink(workingResources, entry);
        trashed.append(name);
    }
    return trashed;
}

} // namespace qw
