#pragma once

#include "platform/Alert.h"

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace qw {

class ParagraphItem;

// The dialogs and desktop services the item views use, each replaceable (tests put recorders in): alerts,
// the export panel, the question before opening a file that runs code, and opening with the desktop's
// default application. Opening an item's resource file goes through openResourceFile, which never runs a
// program unasked.
class ItemViewDialogs
{
public:
    struct Hooks
    {
        std::function<void(const Alert &alert, QWidget *parent)> showAlert;
        // The chosen path; empty when cancelled. The panel has asked before replacing a file.
        std::function<QString(const QString &title, const QString &filter, const QString &proposedName, QWidget *parent)> chooseExportFile;
        std::function<bool(const QString &path, QWidget *parent)> confirmOpening;
        std::function<bool(const QUrl &url)> openUrl;
    };

    static Hooks &hooks();
    // The desktop's own dialogs and services.
    static Hooks desktopHooks();

    // Shows the alert after the current event (the action has returned by then).
    static void showAlertLater(const Alert &alert, QWidget *parent);
    static bool confirmOpening(const QString &path, QWidget *parent);

    // Opens the item's file in "Resources" with the default application; an executable, script or
    // launcher only after the user agreed. Nothing without a usable file.
    static void openResourceFile(const ParagraphItem *item, QWidget *parent);
};

} // namespace qw
