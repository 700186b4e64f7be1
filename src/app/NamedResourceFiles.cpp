/*
 * Collects the file names that stored figures, movies and PDF objects refer to, and has the
 * resource manager bring back those not in "Resources". The set removes duplicates, so a file
 * named by several items is handled once.
 */
#include "app/NamedResourceFiles.h"

#include "app/DocumentPackage.h"
#include "app/FileOperations.h"
#include "app/ResourceManager.h"
#include "model/Figure.h"
#include "model/ItemResourceFile.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "platform/store/ObjectContext.h"

namespace qw {

namespace {

// A failed fetch adds no names for this type, and the other types still add theirs.
template<typename Item>
void insertNamedFiles(const ObjectContext &context, QSet<QString> &names)
{
    const Result<QList<Item *>> items = context.fetch<Item>(Item::fetchRequest());
    if (!items)
        return;
    for (const Item *item : *items) {
        if (QString name = ItemResourceFile::fileName(item); !name.isEmpty())
            names.insert(std::move(name));
    }
}

} // namespace

QSet<QString> namedResourceFiles(const ObjectContext &context)
{
    QSet<QString> names;
    insertNamedFiles<Figure>(context, names);
    insertNamedFiles<Movie>(context, names);
    insertNamedFiles<PDFObject>(context, names);
    return names;
}

QStringList keepNamedResourceFiles(ResourceManager &manager, const ObjectContext &context, const QDateTime &storeWritten)
{
    // Gathered once and passed along with each name, so every call judges by the same names and
    // the same store time.
    const ResourceManager::NamingStore store{storeWritten, namedResourceFiles(context)};
    // One listing answers for the files in place: a save of a large document does not ask the file system
    // once per item.
    const QSet<QString> inPlace = files::filesAndFoldersIn(manager.baseContainerURL() + QLatin1Char('/') + kResourcesFolderName);
    QStringList missing;
    for (const QString &name : store.names) {
        if (inPlace.contains(name))
            continue;
        const Result<ResourceManager::NamedResourcePlace> place = manager.keepNamedResource(name, store);
        // An error and a file found nowhere count alike; neither stops the loop.
        if (!place || *place == ResourceManager::NamedResourcePlace::nowhere)
            missing.append(name);
    }
    // A QSet has no fixed order, so sorting makes the result repeatable.
    missing.sort();
    return missing;
}

} // namespace qw
