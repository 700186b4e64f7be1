#pragma once

#include "model/ParagraphItem.h"
#include "window/ViewEnv.h"

#include <QString>

#include <functional>

class QWidget;

namespace qw {

class OwningDocument;
class ParagraphItemHost;

// What an item view receives when the text of a paragraph or side note builds it for one of its items.
struct ParagraphItemViewContext
{
    // The item shown; alive when the view is made. The view must not keep it beyond the item's deletion
    // (ParagraphItemViewState::paragraphItem() reads null then).
    ParagraphItem *item = nullptr;
    // The host that places the view over the text. It lives as long as the view (it owns it).
    ParagraphItemHost *host = nullptr;
    // The document, the window's view state (its scale factor) and the print environment.
    ViewEnv env;
    // A fresh UUID string naming this view's host; unique among the hosts of the text.
    QString viewControllerIdentifier;

    // The context of the item's view in the text of `document` (the item's), printed or not, with a new
    // identifier for the host.
    static ParagraphItemViewContext forItem(ParagraphItem &item, ParagraphItemHost &host, OwningDocument *document,
                                            bool printing);
};

// Makes the view of a paragraph item hosted in paragraph text, by the item's kind. The folders that build
// the item views register their maker at start-up; a kind without one gets a plain view that names the
// item, so items are visible, movable in the text and counted before every view exists.
//
// A maker gets the context and the parent (the text editor's viewport) and answers a new widget, parented
// to it. The view then:
// - makes its ParagraphItemViewState (or a subclass), gives it the item (setParagraphItem), calls
//   loadItemProperties(), and registers it with the host: state->setHost(context.host). The host then
//   reads the text flow and alignment from the state, and the state reaches the paragraph's view state
//   through the host;
// - never moves or resizes itself with setGeometry: its frame is the host's. To change size or place it
//   calls state->setItemFrame(newFrame) (the host clamps and aligns it, applies it to the widget and
//   writes the origin into the item) and state->requestExclusionPathUpdate() when the text must flow
//   anew; ParagraphItemViewState::setObjectSize stores the unscaled size into the item;
// - while the user drags it, sets state->setBeingMoved(true) and proposes frames through setItemFrame;
//   at the end of the drag setBeingMoved(false), then asks the text to move the item's placeholder
//   (ParagraphItemHosting::repositionItemAnchor through the host's text, see
//   ParagraphItemHostingController::repositionAnchor());
// - follows the window's scale (env.contentViewState) itself and reports keyboard focus through
//   state->reportFocus().
// The first frame comes from the item's stored frame (or where the text places a new item); a view that
// needs another size proposes it through setItemFrame once built.
class ParagraphItemViewFactory
{
public:
    using Maker = std::function<QWidget *(const ParagraphItemViewContext &context, QWidget *parent)>;

    // Replaces the kind's maker (an empty maker restores the plain view).
    static void registerMaker(ParagraphItemKind kind, Maker maker);
    // The kind's view, or the plain view when no maker is registered or the maker answers none.
    static QWidget *makeView(const ParagraphItemViewContext &context, QWidget *parent);
};

} // namespace qw
