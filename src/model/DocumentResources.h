#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qw {

// The resource files of an open document, as the model and the paragraph items use them. The
// application's ResourceManager does the real work: files live in the package's "Resources" folder, the
// working copy links them, and files of deleted items wait in "DeletedResources" until the document
// closes. While the package's place holds a store the document did not write, the files these calls add
// and move stay in the working copy instead, under the same names. Every name is a single path component;
// paths are absolute.
class DocumentResources
{
public:
    // The two places of one new resource: the file in the package and its link in the working copy.
    struct FilePair
    {
        QString packagePath;
        QString workingCopyPath;
    };

    virtual ~DocumentResources() = default;

    // The package folder (file references keep paths relative to it).
    virtual QString packageFolderPath() const = 0;
    // The working copy's "Resources" folder, where items find their files; empty without a working copy.
    virtual QString resourcesFolderPath() const = 0;
    // Where the document's own file of that name is, a link resolved: by default its entry in
    // resourcesFolderPath(). Empty without a working copy.
    virtual QString resourceFilePath(const QString &name) const;

    // A pair of free places for a new file of that name (the name itself, else base_1.ext, base_2.ext, ...).
    virtual Result<FilePair> newResourceURLs(const QString &fileName) const = 0;
    // Copies an outside file into the package and links it into the working copy.
    virtual Status copyFileIntoResources(const QString &sourcePath, const FilePair &pair) = 0;
    // Writes bytes as a new file of the package and links it into the working copy.
    virtual Status writeDataIntoResources(const QByteArray &data, const FilePair &pair) = 0;
    // Moves a resource file into "DeletedResources"; gives the path it now has there.
    virtual Result<QString> deleteResource(const QString &resourcePath) = 0;
    // Moves a file of "DeletedResources" back into "Resources" under the preferred name (or the first free
    // one after it); gives its new path.
    virtual Result<QString> restoreResource(const QString &deletedName,
                                            const std::optional<QString> &preferredName = std::nullopt) = 0;
};

} // namespace qw
