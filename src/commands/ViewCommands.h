#pragma once

#include "commands/CommandEnvironment.h"

#include <QObject>

class QMenuBar;

namespace qw {

class CommandRegistry;
class ContentViewState;
class PageController;

// The "View" menu of a document window; every item needs the frontmost document's window:
// - "Next Page" (Ctrl+PgDown), "Previous Page" (Ctrl+PgUp), "Go Back" (Alt+Left), "Go Forward"
//   (Alt+Right) and "Table of Contents" (Ctrl+Shift+T) move the page area;
// - "Open Side Pane" while the page area takes more than 0.9 of the width, else "Close Side Pane"
//   (Ctrl+Shift+L);
// - the "Zoom" submenu: "Zoom In" (Ctrl+Alt++, also Ctrl+=), "Zoom Out" (Ctrl+Alt+-, also Ctrl+-) and
//   "Actual Size" (Ctrl+Alt+=, also Ctrl+0). The window keeps the scale within its bounds.
class ViewCommands : public QObject
{
    Q_OBJECT

public:
    ViewCommands(CommandEnvironment environment, QObject *parent = nullptr);
    ~ViewCommands() override;

    void registerIn(CommandRegistry &registry);
    static void buildMenu(QMenuBar &menuBar, CommandRegistry &registry);

    // The window state of the frontmost document window, and its page controller; null without one.
    ContentViewState *contentViewState() const;
    PageController *pageController() const;

    bool isSidePaneClosed() const;
    void openSidePane();
    void closeSidePane();

private:
    CommandEnvironment environment_;
};

} // namespace qw
