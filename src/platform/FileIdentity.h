#pragma once

#include <QString>

#include <optional>

namespace qw {

// What tells one state of a file from another: the entry itself (device and inode; a symbolic link is taken
// as the link, not what it leads to), whether it is a regular file, its size and the moment of its last
// change. Another file put at the same path, or the same file written since, has another identity.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    bool regularFile = false;
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// The identity of the entry at `path` as it is now; none when it cannot be examined (a missing entry, say),
// with the reason's errno value in `errorNumber` when one is given.
std::optional<FileIdentity> fileIdentity(const QString &path, int *errorNumber = nullptr);

// What a folder keeps while it is renamed or moved within its volume, and another folder put at its path
// does not share: its device and inode.
struct FolderIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    friend bool operator==(const FolderIdentity &, const FolderIdentity &) = default;
};

// The identity of the folder at `path` (a symbolic link followed); none when there is no folder there.
std::optional<FolderIdentity> folderIdentity(const QString &path);
// The identity of the folder open as `descriptor`, wherever it lies now.
std::optional<FolderIdentity> folderIdentity(int descriptor);

} // namespace qw
