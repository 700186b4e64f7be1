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

} // namespace qw
