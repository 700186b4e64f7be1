#pragma once

class QMainWindow;

namespace qw {

class QuirewrightApp;
class QuirewrightDocument;

// A File menu with "New...", "Open...", "Save", "Close" and "Quit", enough to use the application until
// its full menus arrive. Save acts on the window's document; Close closes the window.
void installMinimalFileMenu(QMainWindow &window, QuirewrightDocument *document, QuirewrightApp &app);

} // namespace qw
