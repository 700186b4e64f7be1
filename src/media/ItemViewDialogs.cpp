/*
 * Keeps one replaceable set of functions for alerts, file choice, confirmation and opening, and
 * the helpers that call them. The set starts as the desktop's own and is looked up at each call,
 * so a replaced entry takes effect at once. An empty entry is skipped, or counts as a refusal
 * where an answer is needed.
 */
#include "media/ItemViewDialogs.h"

#include "app/MessageBoxErrorPresenter.h"
#include "items/FileReferenceFile.h"
#include "model/ItemResourceFile.h"
#include "platform/MainQueue.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>

namespace qw {

ItemViewDialogs::Hooks ItemViewDialogs::desktopHooks()
{
    Hooks desktop;
    desktop.showAlert = [](const Alert &alert, QWidget *parent) {
        MessageBoxErrorPresenter::makeMessageBox(alert, parent)->exec();
    };
    desktop.chooseExportFile = [](const QString &title, const QString &filter, const QString &proposedName, QWidget *parent) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The proposed name is joined to the documents folder, so "plan.pdf" is offered there.
        // Cancelling returns an empty string.
        return QFileDialog::getSaveFileName(parent, title, QDir(folder).filePath(proposedName), filter);
    };
    desktop.confirmOpening = [](const QString &path, QWidget *parent) {
        // Cancel is the default button, so pressing Enter at once does not open the file.
        const QMessageBox::StandardButton answer = QMessageBox::question(
            parent, QStringLiteral("Open File"),
            QStringLiteral("\"%1\" is a program or script. Opening it may run it. Do you want to open it?")
                .arg(QFileInfo(path).fileName()),
            QMessageBox::Open | QMessageBox::Cancel, QMessageBox::Cancel);
        return answer == QMessageBox::Open;
    };
    desktop.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return desktop;
}

ItemViewDialogs::Hooks &ItemViewDialogs::hooks()
{
    // Created at the first call and shared from then on; a replacement stays until it is set back.
    static Hooks current = desktopHooks();
    return current;
}

void ItemViewDialogs::showAlertLater(const Alert &alert, QWidget *parent)
{
    // The parent may be destroyed before the posted call runs; the alert then gets a null parent.
    QPointer<QWidget> guardedParent(parent);
    postToMain(qApp, [alert, guardedParent] {
        if (hooks().showAlert)
            hooks().showAlert(alert, guardedParent);
    });
}

bool ItemViewDialogs::confirmOpening(const QString &path, QWidget *parent)
{
    return hooks().confirmOpening && hooks().confirmOpening(path, parent);
}

void ItemViewDialogs::openResourceFile(const ParagraphItem *item, QWidget *parent)
{
    // filePath is empty for names that are not one plain path component.
    const QString path = item ? ItemResourceFile::filePath(item) : QString();
    // Folders and missing files end here, before any question is asked.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (FileReferenceFile::needsConfirmationToOpen(path) && !confirmOpening(path, parent))
        return;
    // fromLocalFile keeps characters such as # as part of the file name.
    if (hooks().openUrl)
        hooks().openUrl(QUrl::fromLocalFile(path));
}

} // namespace qw
