#pragma once

#include "platform/Result.h"

#include <QString>

#include <optional>

class QMimeData;

namespace qw {

class OwningDocument;

// The resource file that a pasted or dropped item archive names by path ("pdfFilePath", "imageFilePath",
// "movieFilePath"). The path comes from outside (any program can fill the clipboard or start a drag), so the
// file is copied only when it really is a resource of a document open in this process: a regular file
// directly inside the "Resources" folder of such a document's package or working copy, judged by its
// canonical path (links resolved) and with neither "Resources" folder being a link itself; or the document's
// own file of its name, in the document's folder wherever that lies now (DocumentResources::resourceFilePath);
// or when this run kept it for the very data the archive came in, a copy this run made and still owns
// (CopiedItemFiles), found by the archived path as it was written. A crafted archive cannot pull any other
// file into a document.
class PastedResourceFile
{
public:
    // The canonical path of the file when it is such a resource; nothing otherwise.
    static std::optional<QString> openDocumentResource(const QString &archivedPath);

    // Copies the file `offeredIn` kept for the path, else the resource, into `document`'s resources under a
    // fresh free name (from the archived name) and gives that name. Fails with `code` and "The <fileNoun>
    // could not be copied." when nothing was kept for the path and it is not a resource of an open document,
    // or the document has no place for the file, and with "... Reason: <description>" when the copy itself
    // fails.
    static Result<QString> copyIntoDocument(const QString &archivedPath, const QMimeData *offeredIn,
                                            OwningDocument &document, int code, const QString &fileNoun);
};

} // namespace qw
