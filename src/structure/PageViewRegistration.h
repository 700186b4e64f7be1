#pragma once

namespace qw {

// Registers the page and paragraph-page views with the window's PageViewFactory, and their printed forms
// with the shared PrintedViewFactory. Called once at start-up.
void registerPageViews();

} // namespace qw
