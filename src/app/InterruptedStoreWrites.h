#pragma once

#include <QString>
#include <QStringList>

namespace qw {

// A save writes the package's store as a hidden temporary file beside "contents.qwrsq" and renames it
// into place; a save that was killed leaves that file (".contents.qwrsq.XXXXXXXX.tmp") and possibly
// the temporary files of the store's backup inside it (the same name + ".tmp-" + 32 hex digits, and
// that name + "-journal"). Removes those regular files from the package folder, nothing else: no other
// name, no symbolic link, no folder, nothing below the package folder itself. Returns the names removed.
QStringList removeInterruptedStoreWrites(const QString &packagePath);

// True for exactly the names that removeInterruptedStoreWrites removes.
bool isInterruptedStoreWriteName(const QString &name);

} // namespace qw
