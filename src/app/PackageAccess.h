#pragma once

#include "platform/Result.h"

#include <QString>

// What this process may do with a document package, judged before anything is tried by the permissions
// of its effective user (so root may do anything) and by the file system (one mounted read-only allows
// no writing at all).
namespace qw {

// ReadOnly: the document can be shown, but nothing can be written into its package (no save, no
// resource file, no lock), so it is opened without ever trying.
enum class PackageAccess { ReadWrite, ReadOnly };

// ReadOnly when the package folder or one of its resource folders "Resources" and "DeletedResources"
// (those that exist) does not let this process add and remove entries.
PackageAccess packageAccess(const QString &packagePath);

// Fails with a file-system error ("The entry ... cannot be read: Permission denied.") when this process
// may not reach the entry, read it, or list and enter it when it is a folder. Symbolic links are
// followed; a missing entry passes, as it is a matter of the package's layout, not of its permissions.
Status checkReadable(const QString &path);

} // namespace qw
