#pragma once

#include "preferences/PreferencePane.h"

#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QSlider;
class QTextEdit;

namespace qw {

class ColorWell;
class OwningDocument;
class ParagraphStyleSelectorState;
class PreferenceViewState;

// The "Paragraph" tab. Left: a sample paragraph that follows the line spacing slider (0 to 30 points)
// and the alignment choice. Right: item numbering per chapter, ruled text lines, their colour and the
// two custom line colours, "Revert to Default" and, in a document's window, "Apply to All Pages". Every
// control writes into the state, which is saved when the tab is left.
class ParagraphStyleSelector : public PreferencePane
{
    Q_OBJECT

public:
    ParagraphStyleSelector(OwningDocument *document, PreferenceViewState &viewState, QWidget *parent = nullptr);

    ParagraphStyleSelectorState &state() const { return *state_; }
    void paneDidDisappear() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeTextStyleColumn();
    QWidget *makePropertiesColumn(bool offerApplyToAllPages);
    void showState();

    QPointer<ParagraphStyleSelectorState> state_;
    QTextEdit *sample_ = nullptr;
    QSlider *lineSpacing_ = nullptr;
    QButtonGroup *alignment_ = nullptr;
    QCheckBox *countPerChapter_ = nullptr;
    QCheckBox *textLines_ = nullptr;
    QButtonGroup *lineColor_ = nullptr;
    ColorWell *customLight_ = nullptr;
    ColorWell *customDark_ = nullptr;
};

} // namespace qw
