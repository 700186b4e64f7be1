#pragma once

#include "commands/UserInteraction.h"

namespace qw {

// Asks the user through modal dialogs over the active window: PackageFileDialog for places and a
// message box for questions; web pages open in the desktop's browser.
class DialogUserInteraction : public UserInteraction
{
public:
    std::optional<QString> choosePackagePath(const PackagePanelRequest &request) override;
    bool confirm(const ConfirmationRequest &request) override;
    bool openExternalUrl(const QUrl &url) override;
};

} // namespace qw
