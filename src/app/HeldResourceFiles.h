#pragma once

#include "platform/Result.h"

#include <QString>

#include <optional>

namespace qw {

class ResourceManager;

// While the place of an open document's package holds a store the document did not write (another
// document's folder moved there, a sync client's version: PersistentDocument::packageStoreReplaced), nothing
// of the document's goes into that folder unasked, and nothing of that folder's is moved for the document.
// The document's resource files then change places within its working copy alone: a new file is a file of
// the copy's own (NewResourcePlace::workingCopy), and a deletion, an undo or a redo moves the copy's entry,
// a file of its own or a link to where the package's file was, between the copy's "Resources" and
// "DeletedResources". There they wait with the changes: keeping those as a document of their own takes them
// along (writeKeptWorkingCopyAsDocument), and writing over the package puts them into it
// (writeWorkingCopyFilesOverPackage).

// Moves the working copy's entry for the resource at `resourcePath` (its path in the copy's "Resources", or
// the package's file that the copy's link of that name leads to) into the copy's "DeletedResources", under a
// name free there and in the package's; gives its path there.
Result<QString> holdDeletedResource(const ResourceManager &manager, const QString &resourcePath);

// True when the entry `deletedName` of the working copy's "DeletedResources" waits there for the package: a
// file of the copy's own, or a link that does not lead to the package's entry of that name.
bool isHeldDeletedResource(const ResourceManager &manager, const QString &deletedName);

// Moves the entry `deletedName` of the working copy's "DeletedResources" back into the copy's "Resources",
// under the preferred name or the first after it that is free there; gives its path there.
Result<QString> restoreHeldResource(const ResourceManager &manager, const QString &deletedName,
                                    const std::optional<QString> &preferredName);

} // namespace qw
