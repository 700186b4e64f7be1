#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

// A working copy may hold changes that its package does not have yet: store saves that never reached
// the package, a write-back that failed, a process that was killed. Such a copy carries a marker: a
// hidden file naming the package it belongs to, written once the copy is complete and removed only
// after the copy was written back successfully. The leftover clean-up never removes a marked copy, and
// opening its package again adopts it instead of making a new one.
//
// The marker is read from disk and so is untrusted: only a small regular file holding an absolute, clean
// path of a "*.qwr" folder counts. That path is only ever compared with the package being opened; nothing
// is read, written or removed at the place it names.
namespace qw {

inline const QString kWorkingCopyMarkerFileName = QStringLiteral(".quirewright-package");

// Writes the marker of a complete working copy, naming `packagePath`.
Status writeWorkingCopyMarker(const QString &workingCopyPath, const QString &packagePath);
// Removes the marker (a missing one is fine); the copy may be removed by the clean-up from then on.
Status removeWorkingCopyMarker(const QString &workingCopyPath);
// True when anything has the marker's name in the working copy: a copy whose marker cannot be read is
// kept as well.
bool hasWorkingCopyMarker(const QString &workingCopyPath);
// The package a marker names, when the marker is well formed.
Result<QString> readWorkingCopyMarker(const QString &workingCopyPath);

// The marked working copies ("*.qwr" folders directly in `baseFolder`, never symbolic links) whose marker
// names `packagePath` (compared as clean paths, and as canonical paths when both exist), the one whose
// store changed last first.
QStringList markedWorkingCopiesOf(const QString &baseFolder, const QString &packagePath);

} // namespace qw
