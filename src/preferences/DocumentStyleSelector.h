#pragma once

#include "preferences/PreferencePane.h"

#include <QPointer>

#include <array>

class QCheckBox;

namespace qw {

class ColorWell;
class DocumentStyleSelectorState;
class OwningDocument;
class PreferenceViewState;

// The "Document" tab: the page background as one of four paper textures (thumbnails with a checkbox
// each), the standard text background colour, or custom colours for the light and the dark appearance.
// Ticking one choice unticks the others. Saved when the tab is left: into the document (whose window
// redraws) or into the application preferences.
class DocumentStyleSelector : public PreferencePane
{
    Q_OBJECT

public:
    DocumentStyleSelector(OwningDocument *document, PreferenceViewState &viewState, QWidget *parent = nullptr);

    DocumentStyleSelectorState &state() const { return *state_; }
    void paneDidDisappear() override;

private:
    void addChoiceBox(QCheckBox *box, int choice);
    void showState();

    QPointer<DocumentStyleSelectorState> state_;
    std::array<QCheckBox *, 6> choiceBoxes_{};
    ColorWell *light_ = nullptr;
    ColorWell *dark_ = nullptr;
};

} // namespace qw
