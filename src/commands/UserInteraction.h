#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace qw {

// A panel that asks for the place of a document package.
struct PackagePanelRequest
{
    enum class Mode {
        // An existing package: its folder "*.qwr" or the store file "contents.qwrsq" in it.
        Open,
        // A new place; the name gets ".qwr" when it lacks it.
        Save,
    };

    Mode mode = Mode::Save;
    QString title;
    // The title of the accepting button; the panel's own when empty.
    QString prompt;
    QString nameFieldLabel = QStringLiteral("File Name:");
    QString proposedName;
    // Where the panel starts; the panel's own choice when empty.
    QString directory;
};

// A question that only the user can answer: go on, or leave things as they are.
struct ConfirmationRequest
{
    QString messageText;
    QString informativeText;
    // The title of the button that goes on; the other button cancels and is the default.
    QString confirmLabel;
};

// What the menu commands ask of the user, and where they send the user, kept behind one interface so
// that tests can answer in place of the user without a modal dialog.
class UserInteraction
{
public:
    virtual ~UserInteraction() = default;

    // The path chosen, or none when the panel was cancelled.
    virtual std::optional<QString> choosePackagePath(const PackagePanelRequest &request) = 0;
    // True when the user chose to go on.
    virtual bool confirm(const ConfirmationRequest &request) = 0;
    // Shows a web page in the user's browser; false when no browser took it.
    virtual bool openExternalUrl(const QUrl &url) = 0;
};

} // namespace qw
