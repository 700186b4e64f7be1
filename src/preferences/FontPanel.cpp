/*
 * Carries fonts both ways between one dialog, made on first use, and the target row: setTarget
 * shows the row's font, and fontChosen hands the dialog's choices back.
 */
#include "preferences/FontPanel.h"

#include "platform/text/FontDialogChange.h"
#include "preferences/FontSelectorElement.h"

namespace qw {

FontPanel &FontPanel::shared()
{
    static FontPanel *panel = new FontPanel;
    return *panel;
}

FontDialog *FontPanel::dialog()
{
    if (!dialog_) {
        dialog_ = new FontDialog();
        dialog_->setWindowTitle(QStringLiteral("Fonts"));
        dialog_->setOption(QFontDialog::NoButtons);
        // Closing then only hides the dialog, so the same one can be shown again.
        dialog_->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(dialog_, &QFontDialog::currentFontChanged, this, &FontPanel::fontChosen);
    }
    return dialog_;
}

void FontPanel::setTarget(FontSelectorElement *row)
{
    target_ = row;
    if (!row)
        return;
    // If showing the font emits currentFontChanged, the flag stops fontChosen from writing it back
    // into the row.
    showingTarget_ = true;
    dialog()->showFont(fontDialogFontFor(row->font()));
    showingTarget_ = false;
}

void FontPanel::orderFrontFontPanel()
{
    dialog()->show();
    dialog_->raise();
    dialog_->activateWindow();
}

void FontPanel::fontChosen(const QFont &font)
{
    if (showingTarget_ || !target_)
        return;
    target_->changeFont(fontFromFontDialog(font));
}

} // namespace qw

#include "moc_FontPanel.cpp"
