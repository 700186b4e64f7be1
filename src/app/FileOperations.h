#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>

// File-system steps for document packages that never follow a symbolic link when they write, move or
// delete, never replace an existing entry unless told to, and flush what they write to the disk.
// Every failure is an Error of the domain "FileSystem" with the system's error number as its code.
namespace qw::files {

// The kind of entry at a path, read without following a final symbolic link.
enum class EntryKind { Missing, File, Folder, SymbolicLink, Other };

EntryKind entryKind(const QString &path);
// True for a regular file or a folder (a symbolic link is not followed).
bool isFileOrFolder(EntryKind kind);
// True when anything is at the path, a dangling symbolic link included.
bool entryExists(const QString &path);
// True when `link` is a symbolic link that leads to `target` (both as normalized paths).
bool isSymbolicLinkTo(const QString &link, const QString &target);
// The names of the regular files and folders in a folder, read from its listing alone, without asking for
// each entry's status: what the listing does not tell as one of those (a link, an entry of a file system
// that gives no kinds) is left out. Empty when the folder cannot be listed.
QSet<QString> filesAndFoldersIn(const QString &folder);

// Absolute, with "." and ".." resolved textually and no trailing slash.
QString normalizedPath(const QString &path);
// True when `path` lies strictly inside `folder` (both normalised).
bool isInside(const QString &path, const QString &folder);
// The last component and the folder of a normalised path.
QString fileName(const QString &path);
QString parentFolder(const QString &path);
// The entry `name` of `folder`, joined as they are.
QString childPath(const QString &folder, const QString &name);
// The text between double quotes, as messages name a path.
QString inQuotes(const QString &text);

Error fileSystemError(int errorNumber, const QString &sentenceStart);

// Creates one folder; its parent must exist and the name must be free.
Status makeFolder(const QString &path);
// Creates a folder and any missing parents; an existing folder is fine.
Status makeFolderPath(const QString &path);
Status makeSymbolicLink(const QString &destination, const QString &linkPath);

// Moves an entry to a free name. A symbolic link is moved as a link. Across file systems the entry is
// copied into a hidden name beside the destination, flushed, renamed into place, and only then removed
// from its source.
Status moveEntry(const QString &from, const QString &to);
// Copies a file, or a folder with everything in it, to a free name; symbolic links are copied as links
// and never followed. The copy appears under its name only once it is complete and flushed.
Status copyEntry(const QString &from, const QString &to);
// Removes a file, a symbolic link (never its destination) or a folder with everything in it.
Status removeEntry(const QString &path);

// Whether a file written here is on the disk when the call returns, or only once something flushes it
// (flushFile), for a file that is of no use after a system crash until then.
enum class Flushing { Now, Later };

// Builds a file under a hidden temporary name in the destination's folder: `produce` fills the empty file
// at the path it is given, then the file is flushed and renamed to `destination`, replacing an existing
// file only when `replaceExisting` is true, and the folder is flushed (both flushes left out with
// Flushing::Later). On any failure the temporary file is removed and `destination` is left as it was.
using FileProducer = std::function<Status(const QString &temporaryPath)>;
Status writeFileAtomically(const QString &destination, const FileProducer &produce, bool replaceExisting,
                           Flushing flushing = Flushing::Now);
// Waits until the contents of a regular file are on the disk.
Status flushFile(const QString &path);

// Writes bytes into an existing file, replacing its contents.
Status writeBytes(const QString &path, const QByteArray &bytes);
// Copies the bytes of one regular file into an existing file, replacing its contents.
Status copyFileContents(const QString &from, const QString &to);
// The size of a regular file, or an error.
Result<qint64> fileSize(const QString &path);

} // namespace qw::files

namespace qw {

// `length` characters drawn uniformly and independently from a-z, A-Z and 0-9 with the system's
// random generator; 0 gives the empty string.
QString randomAlphanumericString(int length);

} // namespace qw
