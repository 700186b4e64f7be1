#include "preferences/FontPanel.h"

#include "preferences/FontSelectorElement.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>

#include <cstdlib>
#include <limits>

namespace qw {

namespace {

// The style of `family` that comes nearest to the weight and slant asked for; the dialog otherwise falls
// back on the family's first style when no style has exactly that weight (semibold, say). Of styles
// equally near, the one with the shortest name is the plainest ("Bold" before "Condensed Bold").
QString nearestStyle(const QString &family, int weight, bool italic)
{
    QString nearest;
    qsizetype nearestDistance = std::numeric_limits<qsizetype>::max();
    for (const QString &style : QFontDatabase::styles(family)) {
        const bool slanted = QFontDatabase::italic(family, style) || style.contains(QStringLiteral("Oblique"), Qt::CaseInsensitive);
        const qsizetype distance = std::abs(QFontDatabase::weight(family, style) - weight) * 100
                                   + (slanted == italic ? 0 : 1000000) + style.size();
        if (distance < nearestDistance) {
            nearest = style;
            nearestDistance = distance;
        }
    }
    return nearest;
}

QFont dialogFontFor(const Font &font)
{
    QFont shown = font.toQFont();
    shown.setPointSizeF(font.pointSize());
    // The dialog lists real families: the system font is shown as the family it stands for, so that
    // its weight appears among that family's styles instead of a generic name's "Normal".
    if (font.isSystemFont())
        shown.setFamily(QFontInfo(shown).family());
    shown.setStyleName(nearestStyle(shown.family(), shown.weight(), shown.italic()));
    return shown;
}

Font fontFromDialog(const QFont &chosen)
{
    return Font::fromQFont(chosen).withSize(chosen.pointSizeF() > 0 ? chosen.pointSizeF() : Font::fromQFont(chosen).pointSize());
}

} // namespace

FontPanel &FontPanel::shared()
{
    static FontPanel *panel = new FontPanel;
    return *panel;
}

QFontDialog *FontPanel::dialog()
{
    if (!dialog_) {
        dialog_ = new QFontDialog();
        dialog_->setWindowTitle(QStringLiteral("Fonts"));
        dialog_->setOption(QFontDialog::NoButtons);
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
    showingTarget_ = true;
    dialog()->setCurrentFont(dialogFontFor(row->font()));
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
    target_->changeFont(fontFromDialog(font));
}

} // namespace qw

#include "moc_FontPanel.cpp"
