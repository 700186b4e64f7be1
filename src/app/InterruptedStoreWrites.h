#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

namespace qw {

// A save writes the package's store in one of two ways, and a save that was killed leaves a trace of each.
//
// Writing the whole store takes a snapshot into a hidden temporary file beside "contents.qwrsq" and renames
// it into place (writing only the changes into a clone of the store does the same where the file system
// clones): a killed save leaves that file (".contents.qwrsq.XXXXXXXX.tmp"), SQLite's journal or log of
// it (the same name + "-journal", "-wal" or "-shm") and possibly the temporary files of the store's backup
// inside it (the same name + ".tmp-" + 32 hex digits, and those + "-journal"). Removes those regular files
// from the package folder, nothing else: no other name, no symbolic link, no folder, nothing below the
// package folder itself. Returns the names removed.
QStringList removeInterruptedStoreWrites(const QString &packagePath);

// True for exactly the names that removeInterruptedStoreWrites removes.
bool isInterruptedStoreWriteName(const QString &name);

// Writing only the changes goes through SQLite in the store file itself: a killed save leaves SQLite's
// rollback journal beside it ("contents.qwrsq-journal"), its record of how to undo the change, which is
// never deleted. When a journal or a write-ahead log lies beside the store, this takes SQLite's lock on it,
// which rolls the unfinished change back or folds the log into the file. Fails with the store's error when
// that cannot be done: a package that cannot be written, or another program that is changing the store.
Status rollBackInterruptedStoreChange(const QString &packagePath);

} // namespace qw
