#pragma once

#include "text/ParagraphItemViewFactory.h"
#include "window/ParagraphItemViewState.h"

#include <QFrame>
#include <QPointer>

class QLabel;

namespace qw {

// The view of an item whose kind has no view of its own yet: a framed box that names the kind and shows
// the legend. It registers a view state with its host like every item view, so the text flows around it
// and its frame and text flow are kept.
class PlainItemView : public QFrame
{
    Q_OBJECT

public:
    PlainItemView(const ParagraphItemViewContext &context, QWidget *parent);

    ParagraphItemViewState *viewState() const { return state_; }
    static QString kindTitle(ParagraphItemKind kind);

private:
    QPointer<ParagraphItemViewState> state_;
    QLabel *title_;
};

} // namespace qw
