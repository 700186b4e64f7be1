#pragma once

#include "platform/FileIdentity.h"
#include "platform/Result.h"

#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>

class QMimeData;

namespace qw {

// The files of the figures, movies and PDF objects this program has copied (to the clipboard, into the
// selection or into a drag), kept while the copy lives. An item archive names its file where the document
// keeps it, and the file does not stay there: deleting the item puts it aside into "DeletedResources",
// closing the document empties that folder, another file may take its name, and the document may be closed
// or its files removed by another program. So the copy keeps the file as well, and the paste of that copy
// takes the kept file: the item is pasted as it was copied, whatever became of its original. The archive
// itself is unchanged, so other programs and earlier versions read the same data.
//
// The kept files belong to the copy, the QMimeData that this program put on the clipboard, into the
// selection or into a drag: the clipboard hands a paste of data this program still owns that very object.
// When the clipboard or the selection is replaced (by another copy or another program), or a drag ends, the
// copy is destroyed and the files only it kept go, so what is kept stays bounded over a long session.
// Copies of the same unchanged file share one kept file.
//
// A file is kept as a hard link where the folder lies on the file's disk (nothing is written), else as a
// copy. The folder is this run's own, made inside `parentFolder` and removed with this object. A folder
// that an earlier run left behind (it ended without removing it: a crash, a kill) is removed when the next
// run makes its own; a lock file in each folder tells whether its run is still going.
//
// One instance at a time: the archive writers and readers find it through current(). A path taken from
// the clipboard is only looked up here, never opened: whatever a hostile archive names, only files this run
// kept itself for that very copy can come out of the folder.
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

    // Keeps the file at `resourcePath`, which the archive in `copy` names by `archivedPath`, for as long as
    // `copy` lives. A file another living copy kept from the same unchanged file is shared, not kept again.
    Status keep(const QMimeData &copy, const QString &archivedPath, const QString &resourcePath);

    // The file `copy` kept for exactly the path its archive names; nothing when `copy` is not a living copy
    // of this run's, kept none for the path, or the kept file is gone.
    std::optional<QString> keptFile(const QMimeData &copy, const QString &archivedPath) const;

private:
    // A kept file, what it was kept from, and how many living copies name it.
    struct KeptFile
    {
        QString path;
        FileIdentity source;
        int copies = 0;
    };

    void removeFoldersOfEndedRuns(const QString &parentFolder) const;
    // The number of the living kept file that holds the file at `resourcePath` as it is now, else of a new one.
    Result<qint64> keptFileFor(const QString &resourcePath);
    void watch(const QMimeData &copy);
    void release(qint64 number);
    void releaseFilesOf(const QMimeData *copy);

    QTemporaryDir folder_;
    // Declared after the folder, so it is given up before the folder is removed: the removal takes every
    // file, and a run starting meanwhile takes a folder without a lock for one being made.
    std::unique_ptr<QLockFile> ownerLock_;
    // The kept files by number, their names in the folder.
    std::map<qint64, KeptFile> kept_;
    qint64 keptCount_ = 0;
    // Each living copy's kept files, by the paths its archives name.
    QHash<const QMimeData *, QHash<QString, qint64>> copies_;
    // The receiver of the copies' destruction: it goes with this object, and their notices with it.
    QObject copyWatcher_;
};

} // namespace qw
