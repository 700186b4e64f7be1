#pragma once

#include <QWidget>

namespace qw {

// A tab of the preference window. The window tells the pane when it stops being shown (another tab is
// chosen, or the window closes); the pane then saves its state.
class PreferencePane : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void paneDidDisappear() = 0;
};

} // namespace qw
