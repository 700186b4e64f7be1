#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace qw {

// Takes the lock file at `path` for as long as the returned lock lives, or gives null when it is held, with
// the reason in `error` when one is given. Only a lock whose owner has died counts as stale, however old it
// is (a document may stay open for days). That includes a lock file its owner died while writing: Qt reads
// no owner from it and would never count it as stale, so the document could not be opened again.
std::unique_ptr<QLockFile> takeLockFile(const QString &path, QLockFile::LockError *error = nullptr);

} // namespace qw
