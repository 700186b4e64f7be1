#include "items/PastedResourceFile.h"

#include "items/CopiedItemFiles.h"
#include "model/DocumentRegistry.h"
#include "model/DocumentResources.h"
#include "model/ItemResourceFile.h"
#include "model/OwningDocument.h"

#include <QDir>
#include <QFileInfo>

namespace qw {

namespace {

// The canonical path of a "Resources" folder; empty when it is missing or a link.
QString canonicalResourcesFolder(const QString &path)
{
    const QFileInfo folder(path);
    if (path.isEmpty() || folder.isSymLink() || !folder.isDir())
        return {};
    return folder.canonicalFilePath();
}

// Whether the file at its canonical path lies in the "Resources" folder of an open document's package or
// working copy, or is the document's own file of its name wherever the document's folder lies now (moved
// while open, another folder perhaps put at its former place).
bool isResourceOfOpenDocument(const QFileInfo &canonicalFile)
{
    const QString canonicalFolder = canonicalFile.absolutePath();
    for (const OwningDocument *document : DocumentRegistry::documents()) {
        const DocumentResources *resources = document->resources();
        if (!resources)
            continue;
        const QString package = canonicalResourcesFolder(QDir(resources->packageFolderPath()).filePath(QStringLiteral("Resources")));
        const QString workingCopy = canonicalResourcesFolder(resources->resourcesFolderPath());
        if ((!package.isEmpty() && package == canonicalFolder) || (!workingCopy.isEmpty() && workingCopy == canonicalFolder))
            return true;
        if (resources->resourceFilePath(canonicalFile.fileName()) == canonicalFile.filePath())
            return true;
    }
    return false;
}

// The file this run kept when it copied the item comes first: it is the file that was copied, wherever the
// original has gone since, and even where another file has taken the original's name.
std::optional<QString> sourceFile(const QString &archivedPath, const QMimeData *offeredIn)
{
    if (const CopiedItemFiles *copiedFiles = CopiedItemFiles::current(); copiedFiles && offeredIn)
        if (std::optional<QString> kept = copiedFiles->keptFile(*offeredIn, archivedPath))
            return kept;
    return PastedResourceFile::openDocumentResource(archivedPath);
}

} // namespace

std::optional<QString> PastedResourceFile::openDocumentResource(const QString &archivedPath)
{
    const QFileInfo archived(archivedPath);
    if (archivedPath.isEmpty() || !archived.isAbsolute())
        return std::nullopt;
    const QString canonical = archived.canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    const QFileInfo file(canonical);
    if (!file.isFile() || !ItemResourceFile::isUsableFileName(file.fileName()))
        return std::nullopt;
    if (!isResourceOfOpenDocument(file))
        return std::nullopt;
    return canonical;
}

Result<QString> PastedResourceFile::copyIntoDocument(const QString &archivedPath, const QMimeData *offeredIn,
                                                     OwningDocument &document, int code, const QString &fileNoun)
{
    const QString refused = QStringLiteral("The %1 could not be copied.").arg(fileNoun);
    const std::optional<QString> source = sourceFile(archivedPath, offeredIn);
    DocumentResources *resources = document.resources();
    const QString name = QFileInfo(archivedPath).fileName();
    if (!source || !resources || !ItemResourceFile::isUsableFileName(name))
        return customErrorWithDomain(quirewrightErrorDomain, code, refused);
    Result<DocumentResources::FilePair> pair = resources->newResourceURLs(name);
    if (!pair)
        return customErrorWithDomain(quirewrightErrorDomain, code, refused);
    if (Status copied = resources->copyFileIntoResources(*source, *pair); !copied)
        return customErrorWithDomain(quirewrightErrorDomain, code,
                                     refused + QStringLiteral(" Reason: ") + copied.error().localizedDescription);
    return QFileInfo(pair->packagePath).fileName();
}

} // namespace qw
