#pragma once

#include "platform/text/Font.h"
#include "window/FontDialog.h"

#include <QObject>
#include <QPointer>

namespace qw {

class FontSelectorElement;

// The application's one font dialog, open beside the preference windows without blocking them. Every
// font chosen in it goes to the current target row. The dialog shows sizes as the document stores them:
// a font of N points reads N in the dialog.
class FontPanel : public QObject
{
    Q_OBJECT

public:
    static FontPanel &shared();

    FontSelectorElement *target() const { return target_; }
    // Makes `row` the receiver and shows its font in the dialog.
    void setTarget(FontSelectorElement *row);
    // Shows the dialog and brings it to the front.
    void orderFrontFontPanel();
    FontDialog *dialog();

private:
    FontPanel() = default;
    void fontChosen(const QFont &font);

    QPointer<FontSelectorElement> target_;
    QPointer<FontDialog> dialog_;
    bool showingTarget_ = false;
};

} // namespace qw
