#pragma once

#include "platform/FileIdentity.h"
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
// It records as well which folder the copy's links were made into (device and inode): a folder put at the
// package's path later is another document's, and the links that lead there now are not the copy's files.
//
// The marker is read from disk and so is untrusted: only a small regular file holding an absolute, clean
// path of a "*.qwr" folder, optionally followed by a line with the stamp in decimal and then by a line
// "folder DEVICE INODE", counts. That path is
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
    // The package folder the copy's links were made into; none in a marker written before it was recorded.
    std::optional<FolderIdentity> packageFolder = std::nullopt;

    friend bool operator==(const WorkingCopyOrigin &, const WorkingCopyOrigin &) = default;
};

// Writes the marker of a complete working copy, naming `packagePath`, the stamp of the package's store its
// changes were made to and the package folder its links lead into.
Status writeWorkingCopyMarker(const QString &workingCopyPath, const QString &packagePath,
                              std::optional<qint64> packageStoreStamp = std::nullopt,
                              std::optional<FolderIdentity> packageFolder = std::nullopt);
// A working copy kept on purpose: its document was closed while its changes could not reach the package
// (its folder gone), so they wait in the copy for the folder to come back. A marked copy without this note
// was left by a run that ended without closing the document.
inline const QString kKeptOnClosingFileName = QStringLiteral(".quirewright-kept-on-closing");
Status noteKeptOnClosing(const QString &workingCopyPath);
// Whether the copy carries that note, which the call removes: the copy is in use again, and another run
// that ends without closing it leaves it as any other.
bool takeKeptOnClosingNote(const QString &workingCopyPath);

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
