/*
 * Wraps system file calls in steps that create, move, copy, delete and write entries, and turns a
 * failing errno into an Error with a readable sentence. copyEntry and writeFileAtomically build
 * their result under a hidden sibling name and rename it, so unfinished content does not show
 * under the final name. moveEntry renames directly and falls back on copyEntry and removeEntry
 * between file systems. Where flushing applies, the order matters: contents first, then the
 * rename, then the parent folder, which holds the new name.
 */
#include "app/FileOperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qw {

QString randomAlphanumericString(int length)
{
    Q_ASSERT(length >= 0);
    static constexpr char16_t alphabet[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Leaves out the literal's terminating null: bounded(62) yields 0 to 61, from 'a' to '9'.
    constexpr quint32 alphabetSize = 62;
    QString result;
    result.reserve(length);
    for (int index = 0; index < length; ++index)
        result.append(QChar(alphabet[QRandomGenerator::system()->bounded(alphabetSize)]));
    return result;
}

} // namespace qw

namespace qw::files {

namespace {

// The result is a temporary at the call sites, so a pointer from its constData() is valid only
// until the end of that full expression; do not keep one in a variable.
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Retries a system call that was interrupted by a signal.
template<typename Call>
auto retryOnInterrupt(Call call)
{
    // The call must report failure as -1 with errno set, as open, read and write do. Any other
    // result, or any other error, ends the loop and goes to the caller.
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

Status flush(const QString &path, bool isFolder)
{
    // fsync needs a descriptor, so the entry is opened read-only just for this. O_DIRECTORY makes
    // the open fail when the path expected to be a folder is something else.
    const int descriptor = retryOnInterrupt(
        [&] { return ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | (isFolder ? O_DIRECTORY : 0)); });
    if (descriptor < 0)
        return fileSystemError(errno, QStringLiteral("The entry %1 could not be opened to flush it").arg(inQuotes(path)));
    const int result = ::fsync(descriptor);
    // Kept before close, which may change errno.
    const int savedErrno = errno;
    ::close(descriptor);
    if (result != 0)
        return fileSystemError(savedErrno, QStringLiteral("The entry %1 could not be flushed to the disk").arg(inQuotes(path)));
    return {};
}

// A hidden name beside `destination` that nothing uses yet.
QString temporarySibling(const QString &destination)
{
    // For "/docs/a.txt" this gives "/docs/.a.txt.", eight random characters and ".tmp". Sharing
    // the destination's folder keeps the later rename within one file system. Nothing is looked up
    // here: a clash shows when the entry is created, since O_EXCL, mkdir and symlink all refuse a
    // name in use.
    return parentFolder(destination) + QStringLiteral("/.") + fileName(destination) + QLatin1Char('.')
        + randomAlphanumericString(8) + QStringLiteral(".tmp");
}

// rename(2) that fails with EEXIST instead of replacing an existing entry.
int renameWithoutReplacing(const QString &from, const QString &to)
{
    const int result = ::renameat2(AT_FDCWD, encoded(from).constData(), AT_FDCWD, encoded(to).constData(), RENAME_NOREPLACE);
    // Only EINVAL leads to the fallback. Other errors are final, and callers read them from errno:
    // moveEntry depends on seeing EXDEV here.
    if (result == 0 || errno != EINVAL)
        return result;
    // The file system does not know the flag: check, then rename.
    if (entryExists(to)) {
        // Gives the same error as the flag would, so callers need not know which way was taken.
        errno = EEXIST;
        return -1;
    }
    return ::rename(encoded(from).constData(), encoded(to).constData());
}

Status createEmptyFile(const QString &path, mode_t mode)
{
    const int descriptor = retryOnInterrupt([&] {
        // O_EXCL makes the call fail when anything has the name already, even a dangling link. The
        // descriptor is not handed out; whoever fills the file opens it again by path.
        return ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    });
    if (descriptor < 0)
        return fileSystemError(errno, QStringLiteral("The file %1 could not be created").arg(inQuotes(path)));
    ::close(descriptor);
    return {};
}

// Copies `from` to the free name `to` without following any symbolic link inside it, flushing every
// file and folder that it writes.
Status copyTree(const QString &from, const QString &to)
{
    struct stat status {};
    // lstat describes a link itself, not its destination, so links reach the branch below instead
    // of being copied as what they lead to.
    if (::lstat(encoded(from).constData(), &status) != 0)
        return fileSystemError(errno, QStringLiteral("The entry %1 could not be read").arg(inQuotes(from)));

    if (S_ISLNK(status.st_mode)) {
        // For a link, st_size is the length of its target text. readlink adds no terminating null,
        // so the array is cut to the length returned, and QByteArray then supplies the null that
        // symlink needs. The text is copied unchanged: a relative target is resolved from the
        // link's new place.
        QByteArray target(status.st_size + 1, '\0');
        const ssize_t length = ::readlink(encoded(from).constData(), target.data(), target.size());
        if (length < 0)
            return fileSystemError(errno, QStringLiteral("The symbolic link %1 could not be read").arg(inQuotes(from)));
        target.truncate(length);
        if (::symlink(target.constData(), encoded(to).constData()) != 0)
            return fileSystemError(errno, QStringLiteral("The symbolic link %1 could not be created").arg(inQuotes(to)));
        return {};
    }
    if (S_ISREG(status.st_mode)) {
        if (Status created = createEmptyFile(to, status.st_mode & 0777); !created)
            return created;
        if (Status copied = copyFileContents(from, to); !copied)
            return copied;
        return flush(to, false);
    }
    if (S_ISDIR(status.st_mode)) {
        if (Status made = makeFolder(to); !made)
            return made;
        // Hidden adds the dot names, and System adds special files and broken links, which would
        // otherwise be missing from the copy without notice. A socket or device found this way
        // fails the whole copy at the end of this function.
        const QStringList names =
            QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : names) {
            if (Status copied = copyTree(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name); !copied)
                return copied;
        }
        // Flushed after the children exist, so that their names in this folder reach the disk too.
        return flush(to, true);
    }
    return fileSystemError(EINVAL, QStringLiteral("The entry %1 is neither a file nor a folder and cannot be copied").arg(inQuotes(from)));
}

} // namespace

EntryKind entryKind(const QString &path)
{
    struct stat status {};
    // ENOENT and ENOTDIR show that nothing is there. Other failures, such as EACCES on a folder
    // along the path, leave that open, so they count as Other and entryExists treats the name as
    // taken.
    if (::lstat(encoded(path).constData(), &status) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? EntryKind::Missing : EntryKind::Other;
    if (S_ISLNK(status.st_mode))
        return EntryKind::SymbolicLink;
    if (S_ISDIR(status.st_mode))
        return EntryKind::Folder;
    if (S_ISREG(status.st_mode))
        return EntryKind::File;
    return EntryKind::Other;
}

bool isFileOrFolder(EntryKind kind)
{
    return kind == EntryKind::File || kind == EntryKind::Folder;
}

QSet<QString> filesAndFoldersIn(const QString &folder)
{
    QSet<QString> names;
    // closedir runs on every return, but not for a null pointer, so a failed opendir needs no
    // special care.
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(encoded(folder).constData()), ::closedir);
    if (!listing)
        return names;
    while (const dirent *entry = ::readdir(listing.get())) {
        const QString name = QFile::decodeName(entry->d_name);
        // "." and ".." are listed as folders, so the kind alone would let them in.
        if ((entry->d_type == DT_REG || entry->d_type == DT_DIR) && name != QLatin1String(".") && name != QLatin1String(".."))
            names.insert(name);
    }
    return names;
}

bool entryExists(const QString &path)
{
    return entryKind(path) != EntryKind::Missing;
}

bool isSymbolicLinkTo(const QString &link, const QString &target)
{
    // The kind is tested first because symLinkTarget is empty for anything but a link and would
    // then match an empty target. Only one step is followed: a link to another link is compared by
    // that second link's path.
    return entryKind(link) == EntryKind::SymbolicLink && normalizedPath(QFileInfo(link).symLinkTarget()) == normalizedPath(target);
}

QString normalizedPath(const QString &path)
{
    // An empty path stays empty; isInside relies on this to answer false for it.
    if (path.isEmpty())
        return {};
    // Works on the text without resolving links: "/a/link/../b" becomes "/a/b" wherever "link"
    // leads.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isInside(const QString &path, const QString &folder)
{
    const QString cleanPath = normalizedPath(path);
    const QString cleanFolder = normalizedPath(folder);
    if (cleanPath.isEmpty() || cleanFolder.isEmpty() || cleanPath == cleanFolder)
        return false;
    // The root already ends in a slash; adding another would give "//", which no cleaned path here
    // starts with.
    if (cleanFolder == QLatin1String("/"))
        return cleanPath.startsWith(QLatin1Char('/'));
    // The added slash keeps siblings apart: "/a/bc" starts with "/a/b" but not with "/a/b/".
    return cleanPath.startsWith(cleanFolder + QLatin1Char('/'));
}

QString fileName(const QString &path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString parentFolder(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/a/b" has its last slash at 2 and gives "/a". A slash at 0, as in "/a", or none at all
    // gives "/". The root is thus its own parent, which makeFolderPath uses to stop.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString childPath(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

QString inQuotes(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

Error fileSystemError(int errorNumber, const QString &sentenceStart)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(errorNumber));
    // Callers pass a sentence without its full stop; the system's reason and the stop are added
    // here, as in: The folder "/a" could not be created: No such file or directory.
    return Error{QStringLiteral("FileSystem"), errorNumber, sentenceStart + QStringLiteral(": ") + reason + QLatin1Char('.'), {}};
}

Status makeFolder(const QString &path)
{
    if (::mkdir(encoded(path).constData(), 0755) != 0)
        return fileSystemError(errno, QStringLiteral("The folder %1 could not be created").arg(inQuotes(path)));
    return {};
}

Status makeFolderPath(const QString &path)
{
    if (entryKind(path) == EntryKind::Folder)
        return {};
    const QString parent = parentFolder(path);
    // Recurses up to the first ancestor that exists, then creates downwards. With only "/a"
    // present, "/a/b/c" first makes "/a/b", then "/a/b/c".
    if (parent != path && entryKind(parent) == EntryKind::Missing) {
        if (Status made = makeFolderPath(parent); !made)
            return made;
    }
    // EEXIST is accepted when the name is a folder by now, for instance one that another process
    // just made. isDir follows links, so a link to a folder passes as well.
    if (::mkdir(encoded(path).constData(), 0755) != 0 && !(errno == EEXIST && QFileInfo(path).isDir()))
        return fileSystemError(errno, QStringLiteral("The folder %1 could not be created").arg(inQuotes(path)));
    return {};
}

Status makeSymbolicLink(const QString &destination, const QString &linkPath)
{
    if (::symlink(encoded(destination).constData(), encoded(linkPath).constData()) != 0)
        return fileSystemError(errno, QStringLiteral("The symbolic link %1 could not be created").arg(inQuotes(linkPath)));
    return {};
}

Status moveEntry(const QString &from, const QString &to)
{
    if (renameWithoutReplacing(from, to) == 0)
        return flush(parentFolder(to), true);
    // Only a move between file systems is worth a copy; for other errors, such as EEXIST, the
    // source stays where it is.
    if (errno != EXDEV)
        return fileSystemError(errno, QStringLiteral("The entry %1 could not be moved to %2").arg(inQuotes(from), inQuotes(to)));
    if (Status copied = copyEntry(from, to); !copied)
        return copied;
    // Reached only with the copy in place and flushed. A failure here is returned although the
    // copy exists, and the source may then be partly removed.
    return removeEntry(from);
}

Status copyEntry(const QString &from, const QString &to)
{
    // Refuses early, before a possibly large tree is copied; the rename below tests the name
    // again.
    if (entryExists(to))
        return fileSystemError(EEXIST, QStringLiteral("The entry %1 could not be copied to %2").arg(inQuotes(from), inQuotes(to)));
    const QString temporary = temporarySibling(to);
    if (Status copied = copyTree(from, temporary); !copied) {
        // copyTree may fail before it creates anything. The result of the cleanup is dropped so
        // that the caller gets the error that caused it.
        if (entryExists(temporary))
            (void)removeEntry(temporary);
        return copied;
    }
    if (renameWithoutReplacing(temporary, to) != 0) {
        // Built before the cleanup, whose own system calls may overwrite errno.
        const Error error = fileSystemError(errno, QStringLiteral("The entry %1 could not be copied to %2").arg(inQuotes(from), inQuotes(to)));
        (void)removeEntry(temporary);
        return error;
    }
    return flush(parentFolder(to), true);
}

Status removeEntry(const QString &path)
{
    const EntryKind kind = entryKind(path);
    // entryKind does not follow links, so a link to a folder goes to unlink below and the folder's
    // contents stay untouched.
    if (kind == EntryKind::Folder) {
        const QStringList names =
            QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : names) {
            // Stops at the first failure; entries removed before it are gone. The folder must be
            // empty by the time rmdir runs.
            if (Status removed = removeEntry(path + QLatin1Char('/') + name); !removed)
                return removed;
        }
        if (::rmdir(encoded(path).constData()) != 0)
            return fileSystemError(errno, QStringLiteral("The folder %1 could not be removed").arg(inQuotes(path)));
        return {};
    }
    // A missing entry ends here too and is reported as an error with ENOENT.
    if (::unlink(encoded(path).constData()) != 0)
        return fileSystemError(errno, QStringLiteral("The entry %1 could not be removed").arg(inQuotes(path)));
    return {};
}

Status writeFileAtomically(const QString &destination, const FileProducer &produce, bool replaceExisting, Flushing flushing)
{
    const QString temporary = temporarySibling(destination);
    // Created before `produce` runs, because writeBytes and copyFileContents open only files that
    // exist.
    if (Status created = createEmptyFile(temporary, 0644); !created)
        return created;

    Status outcome = produce(temporary);
    // Must come before the rename; otherwise a crash could leave the final name on a file whose
    // contents never reached the disk.
    if (outcome && flushing == Flushing::Now)
        outcome = flush(temporary, false);
    if (outcome) {
        const int renamed = replaceExisting
            ? ::rename(encoded(temporary).constData(), encoded(destination).constData())
            : renameWithoutReplacing(temporary, destination);
        if (renamed != 0)
            outcome = fileSystemError(errno, QStringLiteral("The file %1 could not be put in place").arg(inQuotes(destination)));
    }
    // Covers a failure of `produce`, the flush or the rename. In each case the file still has its
    // temporary name, so this unlink cannot hit the destination.
    if (!outcome) {
        ::unlink(encoded(temporary).constData());
        return outcome;
    }
    return flushing == Flushing::Now ? flush(parentFolder(destination), true) : Status();
}

Status flushFile(const QString &path)
{
    return flush(path, false);
}

Status writeBytes(const QString &path, const QByteArray &bytes)
{
    // Without O_CREAT a missing file is an error, and O_NOFOLLOW rejects a link as the last
    // component. O_TRUNC empties the file at once, so a later write failure leaves it with only
    // part of the bytes.
    const int descriptor = retryOnInterrupt(
        [&] { return ::open(encoded(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW); });
    if (descriptor < 0)
        return fileSystemError(errno, QStringLiteral("The file %1 could not be opened for writing").arg(inQuotes(path)));
    qsizetype written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers the
        // 6 from offset 4.
        const ssize_t chunk = retryOnInterrupt([&] { return ::write(descriptor, bytes.constData() + written, bytes.size() - written); });
        if (chunk < 0) {
            const int savedErrno = errno;
            ::close(descriptor);
            return fileSystemError(savedErrno, QStringLiteral("The file %1 could not be written").arg(inQuotes(path)));
        }
        written += chunk;
    }
    ::close(descriptor);
    return {};
}

Status copyFileContents(const QString &from, const QString &to)
{
    const int source = retryOnInterrupt([&] { return ::open(encoded(from).constData(), O_RDONLY | O_CLOEXEC); });
    if (source < 0)
        return fileSystemError(errno, QStringLiteral("The file %1 could not be opened for reading").arg(inQuotes(from)));
    const int target = retryOnInterrupt(
        [&] { return ::open(encoded(to).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW); });
    if (target < 0) {
        const int savedErrno = errno;
        ::close(source);
        return fileSystemError(savedErrno, QStringLiteral("The file %1 could not be opened for writing").arg(inQuotes(to)));
    }

    Status outcome;
    // Copies in pieces of at most 1 MiB, so memory use does not grow with the file. The buffer may
    // start uninitialized because only the `got` bytes just read are written out. A file of 2.5
    // MiB can take reads of 1, 1 and 0.5 MiB, and then one of 0 that ends the loop.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = retryOnInterrupt([&] { return ::read(source, buffer.data(), buffer.size()); });
        if (got < 0) {
            outcome = fileSystemError(errno, QStringLiteral("The file %1 could not be read").arg(inQuotes(from)));
            break;
        }
        if (got == 0)
            break;
        ssize_t written = 0;
        int writeErrno = 0;
        while (written < got) {
            const ssize_t chunk = retryOnInterrupt([&] { return ::write(target, buffer.constData() + written, got - written); });
            if (chunk < 0) {
                writeErrno = errno;
                break;
            }
            written += chunk;
        }
        // The inner break leaves only the write loop; the shortfall shows that it failed, and
        // writeErrno holds the reason.
        if (written < got) {
            outcome = fileSystemError(writeErrno, QStringLiteral("The file %1 could not be written").arg(inQuotes(to)));
            break;
        }
    }
    ::close(source);
    ::close(target);
    return outcome;
}

Result<qint64> fileSize(const QString &path)
{
    struct stat status {};
    // A link is not followed, so it gives the EINVAL error below and not the size of its
    // destination.
    if (::lstat(encoded(path).constData(), &status) != 0)
        return fileSystemError(errno, QStringLiteral("The file %1 could not be read").arg(inQuotes(path)));
    if (!S_ISREG(status.st_mode))
        return fileSystemError(EINVAL, QStringLiteral("The entry %1 is not a regular file").arg(inQuotes(path)));
    return static_cast<qint64>(status.st_size);
}

} // namespace qw::files
