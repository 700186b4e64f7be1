#pragma once

#include <QString>

namespace qw {

// The one place that decides where an open document's own file for an entry of its working copy's resource
// folders is: in the working copy, or in the package folder.
//
// An entry that is a file or folder of the working copy's own (one written while another program's store
// stood at the package's place) is the document's file itself. An entry that is a symbolic link was made to
// lead into the package folder where it was then (`linkedPackagePath`); the document's file is at the same
// place in that folder wherever it lies now (`packageFolderNow`): after a move of the folder, whatever stands
// at the former path is not this document's. The links are never followed to the former path themselves.
class DocumentFileFinder
{
public:
    // `packageFolderNow` is empty when the document's package folder is gone or not known to be the one its
    // links were made into.
    DocumentFileFinder(const QString &workingCopyPath, const QString &linkedPackagePath, const QString &packageFolderNow);

    // The document's file (a regular file or a folder) for the working copy's entry at `entry`, its path
    // inside the working copy; empty when the document has none there.
    QString fileFor(const QString &entry) const;
    // The same for the entry `name` of the working copy's "Resources".
    QString resourceFile(const QString &name) const;

    const QString &workingCopyPath() const { return workingCopyPath_; }

private:
    QString workingCopyPath_;
    QString linkedPackagePath_;
    QString packageFolderNow_;
};

} // namespace qw
