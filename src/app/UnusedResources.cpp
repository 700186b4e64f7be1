#include "app/UnusedResources.h"

#include "app/DocumentPackage.h"
#include "app/FileOperations.h"
#include "app/ResourceManager.h"
#include "model/DocumentModel.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/ObjectModel.h"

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

struct NamingAttribute
{
    QString entity;
    QString attribute;
};

// Every object of an entity, or nothing when the fetch fails or the attribute is not in the model.
std::optional<QList<ManagedObject *>> fetchAll(const ObjectContext &context, const QString &entity, const QStringList &attributes)
{
    const EntityDescription *description = context.model().entity(entity);
    if (!description)
        return std::nullopt;
    for (const QString &attribute : attributes) {
        if (description->attributeIndex(attribute) < 0)
            return std::nullopt;
    }
    Result<QList<ManagedObject *>> objects = context.fetch(FetchRequest(entity));
    if (!objects)
        return std::nullopt;
    return *objects;
}

// The first component of `path` below `folder`, when `path` lies inside it.
std::optional<QString> nameBelow(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty() || !files::isInside(path, folder))
        return std::nullopt;
    return path.mid(folder.size() + 1).section(QLatin1Char('/'), 0, 0);
}

// The resource a file reference's location names: the entry of the package's "Resources" it lies in,
// directly, through the working copy's link, or after resolving links.
std::optional<QString> resourceNameOfLocation(const QString &location, const QString &packageResources,
                                              const QString &workingResources)
{
    const QString path = files::normalizedPath(location);
    if (auto name = nameBelow(path, packageResources))
        return name;
    if (auto name = nameBelow(path, workingResources))
        return name;
    return nameBelow(QFileInfo(path).canonicalFilePath(), QFileInfo(packageResources).canonicalFilePath());
}

bool collectNamedFiles(const ObjectContext &context, References &references)
{
    const NamingAttribute kinds[] = {
        {EntityName::figure, QStringLiteral("imageFileName")},
        {EntityName::movie, QStringLiteral("movieFileName")},
        {EntityName::pdfObject, QStringLiteral("pdfFileName")},
    };
    for (const NamingAttribute &kind : kinds) {
        const auto objects = fetchAll(context, kind.entity, {kind.attribute});
        if (!objects)
            return false;
        for (const ManagedObject *object : *objects) {
            const QString name = object->value(kind.attribute).toString();
            if (name.isEmpty())
                continue;
            if (!isSingleComponentName(name))
                return false;
            references.names.insert(name);
            ++references.count;
        }
    }
    return true;
}

bool collectFileReferences(const ObjectContext &context, const QString &packageResources, const QString &workingResources,
                           References &references)
{
    const QString filePathKey = QStringLiteral("filePath");
    const QStringList bookmarkKeys = {QStringLiteral("bookmarksData"), QStringLiteral("relativeBookmarksData")};
    const auto objects = fetchAll(context, EntityName::fileReference, QStringList(bookmarkKeys) << filePathKey);
    if (!objects)
        return false;
    for (const ManagedObject *object : *objects) {
        const QString location = object->value(filePathKey).toString();
        if (location.isEmpty()) {
            const bool hasBookmark = std::any_of(bookmarkKeys.cbegin(), bookmarkKeys.cend(), [&](const QString &key) {
                return !object->value(key).toByteArray().isEmpty();
            });
            if (hasBookmark)
                return false;
            continue;
        }
        if (!QDir::isAbsolutePath(location))
            return false;
        if (auto name = resourceNameOfLocation(location, packageResources, workingResources))
            references.names.insert(*name);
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
    if (files::entryKind(link) != files::EntryKind::SymbolicLink)
        return;
    if (files::normalizedPath(QFileInfo(link).symLinkTarget()) == packageEntry)
        (void)files::removeEntry(link);
}

} // namespace

QStringList removeUnusedResources(ResourceManager &manager, const ObjectContext &context)
{
    if (manager.activeBaseContainerURL().isEmpty() || context.hasChanges())
        return {};
    const QString packageResources = manager.baseContainerURL() + QLatin1Char('/') + kResourcesFolderName;
    const QString workingResources = manager.activeBaseContainerURL() + QLatin1Char('/') + kResourcesFolderName;

    const std::optional<QStringList> candidates = candidateNames(packageResources);
    if (!candidates || candidates->isEmpty())
        return {};
    References references;
    if (!collectNamedFiles(context, references)
        || !collectFileReferences(context, packageResources, workingResources, references))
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
