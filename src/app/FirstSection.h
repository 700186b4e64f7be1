#pragma once

namespace qw {

class PersistentDocument;

// Records the package folder in the store's metadata under "containerURLBookmark" (replacing an older
// entry, keeping every other one), so that the store names the package it belongs to. The entry goes
// with the next save of a change (PersistentDocument::setMetadataWithNextChange): a document opened and
// closed unedited keeps the place it was saved at. Nothing happens for a document without a package or
// open store.
void writeContainerBookmark(PersistentDocument &document);

// Gives a new, empty document its first structure: a section titled "Title" with a first chapter titled
// "Title" (createChapter: sort number 1, a first page with a first paragraph), and records the package
// folder (writeContainerBookmark). The structure is not an undo step. The document is saved once control
// is back in the event loop; a failed save is logged and leaves the changes for the next save. Nothing
// happens for a closed document.
void insertFirstSection(PersistentDocument &document);

} // namespace qw
