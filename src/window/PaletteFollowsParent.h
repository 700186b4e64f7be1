#pragma once

#include <QObject>

namespace qw {

// Has a widget that gets a parent take its palette from that parent. The program sets
// Qt::AA_UseStyleSheetPropagationInWidgetStyles, and with it Qt 6.4 leaves a widget that was made without
// a parent and given one later with the application's palette: the palette a document window chooses for
// its page (text that reads on the paper it shows) did not reach the page and paragraph views, which are
// made that way. Roles a widget sets itself stay its own.
class PaletteFollowsParent : public QObject
{
public:
    // Installs the one filter of the application; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PaletteFollowsParent(QObject *parent) : QObject(parent) {}
};

} // namespace qw
