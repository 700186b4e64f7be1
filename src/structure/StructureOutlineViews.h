#pragma once

namespace qw {

// Makes the section and chapter pages the views of sections and chapters in the document window, and
// their printed forms those of the print runs. Called once at start-up.
void registerStructureOutlineViews();

} // namespace qw
