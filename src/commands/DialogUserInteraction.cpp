/*
 * Turns each request into a blocking dialog and hands back a plain answer, where a cancelled
 * dialog, an empty path or a closed box counts as a refusal.
 */
#include "commands/DialogUserInteraction.h"

#include "commands/PackageFileDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace qw {

std::optional<QString> DialogUserInteraction::choosePackagePath(const PackagePanelRequest &request)
{
    PackageFileDialog dialog(request, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString path = dialog.chosenPath();
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

bool DialogUserInteraction::confirm(const ConfirmationRequest &request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(QMessageBox::Warning);
    // The texts quote file names: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.messageText);
    box.setInformativeText(request.informativeText);
    // The informative text sits in a separate label that setTextFormat() on the box does not
    // cover. Qt creates it when that text is set, so the lookup must come after.
    if (auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    QPushButton *confirmButton = box.addButton(request.confirmLabel, QMessageBox::DestructiveRole);
    QPushButton *cancelButton = box.addButton(QMessageBox::Cancel);
    // Return and Escape both land on Cancel, so only a deliberate choice of the other button
    // confirms.
    box.setDefaultButton(cancelButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    return box.clickedButton() == confirmButton;
}

bool DialogUserInteraction::openExternalUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace qw
