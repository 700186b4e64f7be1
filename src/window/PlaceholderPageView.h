#pragma once

#include "window/RefreshingView.h"

class QLabel;

namespace qw {

class Displayable;
class PageHeaderLine;

// The page of an object whose kind has no view yet: the header line with its navigation buttons and page
// number, then the object's name ("Chapter 2 - Cells"). Without an object (deleted, or nothing to show)
// only the header line.
class PlaceholderPageView : public RefreshingView
{
    Q_OBJECT

public:
    PlaceholderPageView(Displayable *object, ViewEnv env, QWidget *parent = nullptr);

    QString titleText() const;
    PageHeaderLine *headerLine() const { return header_; }

protected:
    void refresh() override;

private:
    Displayable *object_;
    PageHeaderLine *header_;
    QLabel *title_;
    QLabel *notice_;
};

} // namespace qw
