#pragma once

namespace qw {

// Registers the views of figures, movies, PDF objects and file references with the paragraph text's
// item-view factory. Called once at start-up.
void registerMediaViews();

} // namespace qw
