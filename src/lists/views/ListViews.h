#pragma once

namespace qw {

// Registers the pages of the five item lists and the search page with the window's page view factory,
// and the printed item list pages with the shared printed view factory. Called once at start-up.
void registerListViews();

} // namespace qw
