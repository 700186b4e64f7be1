#pragma once

#include "window/RefreshingView.h"

class QListWidget;

namespace qw {

// The side pane until the table of contents fills it: the document's sections, one line each; clicking a
// line shows the section. It reports the width its lines need to the window's view state.
class SectionsSidePane : public RefreshingView
{
    Q_OBJECT

public:
    explicit SectionsSidePane(ViewEnv env, QWidget *parent = nullptr);

    QListWidget *list() const { return list_; }

protected:
    void refresh() override;

private:
    QListWidget *list_;
};

} // namespace qw
