#pragma once

#include <QStringList>

namespace qw {

class ObjectContext;
class ResourceManager;

// The clean-up when a document closes: moves the entries of the package's "Resources" folder that no
// item of the document refers to into the user's Trash, and removes their links from the working copy.
//
// Items refer to a resource by its file name within "Resources": figures, movies and PDF objects name
// it, a file reference may point into it (its recorded absolute path, its path as last known or its path
// relative to the package). Nothing at all is removed when
//   - the document has no working copy, or its "Resources" is not a folder that can be listed;
//   - the context has unsaved changes (the package's saved state may still refer to other files);
//   - any reference cannot be read: a fetch fails, an item's file name is not a single name, or a file
//     reference's absolute path is not absolute;
//   - the items refer to fewer than four files in all (duplicates counted), a guard against sweeping a
//     document whose items have not been read properly.
// Hidden entries and symbolic links in "Resources" are never touched. Failures of single moves are
// passed over. Returns the names moved to the Trash.
QStringList removeUnusedResources(ResourceManager &manager, const ObjectContext &context);

} // namespace qw
