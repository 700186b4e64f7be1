#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <optional>

// A working copy may hold changes that its package does not have yet: store saves that never reached
// the package, a write-back that failed, a process that was killed. Such a copy carries a marker: a
// hidden file naming the package it belongs to, written once the copy is complete and removed only
// after the copy was written back successfully. The leftover clean-up never removes a marked copy, and
// opening its package again adopts it instead of making a new one.
//
// The marker also records the write stamp (PersistentStore::writeStamp) of the package's store as it was
// when the copy last held nothing the package lacked: the state of the package that the copy's changes
// were made to. Those changes are taken up only by a package still in that state; a package saved since
// (under this name or another) keeps what was saved, and the copy is set aside.
//
// The marker is read from disk and so is untrusted: only a small regular file holding an absolute, clean
// path of a "*.qwr" folder, optionally followed by a line with the stamp in decimal, counts. That path is
// only ever compared with the package being opened and asked whether a folder is there; nothing is read,
// written or removed at the place it names.
namespace qw {

inline const QString kWorkingCopyMarkerFileName = QStringLiteral(".quirewright-package");

// What a marker says.
struct WorkingCopyOrigin
{
    QString packagePath;
    // The stamp of the package's store the copy's changes were made to; none in a marker written before
    // stamps were recorded, or when the package's store had no readable stamp.
    std::optional<qint64> packageStoreStamp;

    friend bool operator==(const WorkingCopyOrigin &, const WorkingCopyOrigin &) = default;
};

// Writes the marker of a complete working copy, naming `packagePath` and the stamp of the package's store
// its changes were made to.
Status writeWorkingCopyMarker(const QString &workingCopyPath, const QString &packagePath,
                              std::optional<qint64> packageStoreStamp = std::nullopt);
// Removes the marker (a missing one is fine); the copy may be removed by the clean-up from then on.
Status removeWorkingCopyMarker(const QString &workingCopyPath);
// True when anything has the marker's name in the working copy: a copy whose marker cannot be read is
// kept as well.
bool hasWorkingCopyMarker(const QString &workingCopyPath);
// The package a marker names, when the marker is well formed.
Result<QString> readWorkingCopyMarker(const QString &workingCopyPath);
// Everything a well-formed marker says.
Result<WorkingCopyOrigin> readWorkingCopyOrigin(const QString &workingCopyPath);

// The write stamp of a store file that is not open; none when it cannot be read (no store, say).
std::optional<qint64> storeFileWriteStamp(const QString &storePath);

// Whether a kept copy's changes may be taken up by a package whose store now has `packageStoreStamp`:
// when the package is still in the state the copy's changes were made to (`origin` records it), or holds
// the copy's last store write (`copyStoreStamp`) already. A stamp that is not known cannot tell against
// it: the copy is taken up, as by a program that recorded no stamps.
bool keptChangesApplyTo(const WorkingCopyOrigin &origin, std::optional<qint64> copyStoreStamp,
                        std::optional<qint64> packageStoreStamp);
// The same, read from the kept copy and the package's store file.
bool keptChangesApplyToPackage(const QString &workingCopyPath, const QString &packageStorePath);

// The marked working copies ("*.qwr" folders directly in `baseFolder`, never symbolic links) whose marker
// names `packagePath` (compared as clean paths, and as canonical paths when both exist), the one whose
// store changed last first.
QStringList markedWorkingCopiesOf(const QString &baseFolder, const QString &packagePath);

// The marked working copies in `baseFolder` that hold changes of the package at `packagePath` made while
// its folder had another place: their marker names a place where no folder is now, and records the state
// of the package's store that the package still has, while their own store was written since. The one
// whose store changed last first.
QStringList workingCopiesKeptForFormerPlaces(const QString &baseFolder, const QString &packagePath);

} // namespace qw
