#pragma once

#include "preferences/PreferencePane.h"

#include <QPointer>

class QGridLayout;

namespace qw {

class AppFontSelectorState;
class OwningDocument;
class PreferenceViewState;

// The "Fonts" tab: the eight fonts in a grid of three columns, each a checkbox with its label drawn in
// its own font (the tooltip names the font and its size). Ticking a row opens the font dialog for it.
// "Revert to Default" resets the rows; in a document's window "Apply to All Pages" moves every text of
// the document to the paragraph text font's family. The state is saved when the tab is left.
class AppFontSelector : public PreferencePane
{
    Q_OBJECT

public:
    // Registers its state in `viewState`; with a document, loads that document's fonts.
    AppFontSelector(OwningDocument *document, PreferenceViewState &viewState, QWidget *parent = nullptr);

    AppFontSelectorState &state() const { return *state_; }
    void paneDidDisappear() override;

private:
    void showRows();

    QPointer<AppFontSelectorState> state_;
    QGridLayout *grid_ = nullptr;
    // The buttons under the grid, in their order: "Apply to All Pages" (document windows), "Revert to Default".
    QList<QWidget *> buttons_;
};

} // namespace qw
