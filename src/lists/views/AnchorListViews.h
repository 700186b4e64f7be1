#pragma once

namespace qw {

// Makes the list-of-anchors page the view of the list of anchors, on screen and in print.
void registerAnchorListViews();

} // namespace qw
