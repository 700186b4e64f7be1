#pragma once

namespace qw {

// Gives the free pages inside the C library's heaps back to the system. glibc keeps the pages that many
// small blocks freed in the middle of its heaps resident until asked; after a large document's objects
// are dropped or loaded, that is megabytes. Takes tens of milliseconds on a large heap, so it belongs after
// such work, not on a path the user waits on. Does nothing where the C library is not glibc.
void returnFreeHeapPages();
// While the process is about to end, and so gives everything back at once, returnFreeHeapPages does
// nothing: quitting does not wait for it.
void setProcessEnding(bool ending);

} // namespace qw
