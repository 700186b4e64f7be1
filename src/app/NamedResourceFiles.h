#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

namespace qw {

class ObjectContext;
class ResourceManager;

// A resource file and the stored items that name it never part: a file moves between "Resources" and
// "DeletedResources" at once, while the store change that goes with it reaches the disk only with the next
// write of the working copy's store, so a process killed in between leaves a store that names a file that
// was moved aside. Opening and every save therefore put each named file back where the items look for it.

// The names of the files in "Resources" that the document's figures, movies and PDF objects name, as they
// name them (keepNamedResource refuses a name that is not a single file name).
QSet<QString> namedResourceFiles(const ObjectContext &context);

// Makes sure that every file the document's items name is in the package's "Resources"
// (ResourceManager::keepNamedResource, given when the store was last written). Gives the names of those
// found nowhere or that could not be moved back, sorted.
QStringList keepNamedResourceFiles(ResourceManager &manager, const ObjectContext &context, const QDateTime &storeWritten = {});

} // namespace qw
