#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QHash>
#include <QLockFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace qw {

// The files of the figures, movies and PDF objects this program has copied (to the clipboard or into a
// drag), kept for as long as it runs. An item archive names its file where the document keeps it, and the
// file does not stay there: deleting the item puts it aside into "DeletedResources", closing the document
// empties that folder, and the document may be closed or its files removed by another program. So the
// copy keeps the file as well, and the paste takes the kept file: the item stays pasteable whatever became
// of its original. The archive itself is unchanged, so other programs and earlier versions read the same
// data.
//
// A file is kept as a hard link where the folder lies on the file's disk (nothing is written), else as a
// copy. The folder is this run's own, made inside `parentFolder` and removed with this object. A folder
// that an earlier run left behind (it ended without removing it: a crash, a kill) is removed when the next
// run makes its own; a lock file in each folder tells whether its run is still going.
//
// One instance at a time: the archive writers and readers find it through current(). A path taken from
// the clipboard is only looked up here, never opened: whatever a hostile archive names, only files this run
// kept itself can come out of the folder. Keys are the paths archives name, which are canonical.
class CopiedItemFiles
{
public:
    explicit CopiedItemFiles(const QString &parentFolder);
    ~CopiedItemFiles();
    CopiedItemFiles(const CopiedItemFiles &) = delete;
    CopiedItemFiles &operator=(const CopiedItemFiles &) = delete;

    // The instance of this run; null while there is none (copies then keep no file).
    static CopiedItemFiles *current();

    // The folder of the kept files; empty when it could not be made.
    QString folderPath() const;

    // Keeps the file at `resourcePath`, the path an item archive names it by. The file kept last for that
    // path is kept no longer, unless it is the same file (copying an item again keeps nothing new).
    Status keep(const QString &resourcePath);

    // The file kept for exactly the path an archive names; nothing when this run kept none for it or the
    // kept file is gone.
    std::optional<QString> keptFile(const QString &archivedPath) const;

private:
    // A kept file and what it was kept from.
    struct KeptFile
    {
        QString path;
        bool linked = false;
        qint64 sourceSize = 0;
        QDateTime sourceModified;
    };

    static bool isKeptFrom(const KeptFile &kept, const QString &sourcePath);
    void removeFoldersOfEndedRuns(const QString &parentFolder) const;

    QTemporaryDir folder_;
    // Declared after the folder, so it is given up before the folder is removed: the removal takes every
    // file, and a run starting meanwhile takes a folder without a lock for one being made.
    std::unique_ptr<QLockFile> ownerLock_;
    QHash<QString, KeptFile> kept_;
    qint64 keptCount_ = 0;
};

} // namespace qw
