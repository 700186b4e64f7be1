#pragma once

#include "toc/TableOfContentObject.h"
#include "toc/views/TOCViewState.h"
#include "window/GeneratedPageFrame.h"
#include "window/RefreshingView.h"

class QLabel;
class QScrollArea;

namespace qw {

class TOCPageHeaderLine;
class TOCSectionColumn;

// The table-of-contents page: inside the page border, the header line ("1 (N)"), the title "Table of
// Contents" in the table-of-contents title font at the window's scale, and a scrolling list of the
// section lines (each showing what is open below it) followed by the lines of the list pages. It owns
// the page's view state: restored from the window when the page is first shown, stored when it goes.
class TOCView : public RefreshingView
{
    Q_OBJECT

public:
    // How many section lines the page makes before its list stands in its scroll area; from then on it
    // makes the lines in or near view.
    static constexpr int sectionLineBatch = 12;

    TOCView(TableOfContentObject &tocObject, ViewEnv env, QWidget *parent = nullptr);

    TOCViewState *viewState() const { return state_; }
    TOCPageHeaderLine *headerLine() const { return header_; }
    QLabel *title() const { return frame_.title(); }
    QScrollArea *listArea() const { return scrollArea_; }
    TOCSectionColumn *sections() const { return sections_; }

    void willDisappear() override;

protected:
    void refresh() override;

private:
    void publishSelections();
    // The page's frame and header line, without its sections.
    void refreshFrameAndHeader();

    TableOfContentObject &tocObject_;
    TOCViewState *state_;
    TOCPageHeaderLine *header_;
    GeneratedPageFrame frame_;
    TOCSectionColumn *sections_ = nullptr;
    QScrollArea *scrollArea_ = nullptr;
};

} // namespace qw
