/*
 * Fills the paragraph text's view factory with one maker per media item kind. A maker takes the
 * item's context and a parent widget, casts the item to its model class, builds the matching view
 * and ties the view's drag to the host. Three kinds share one template; file references go through
 * the same steps in a lambda of their own.
 */
#include "media/MediaViews.h"

#include "media/FigureView.h"
#include "media/FileReferenceView.h"
#include "media/MovieView.h"
#include "media/PdfItemView.h"
#include "model/Figure.h"
#include "model/FileReference.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "text/ParagraphTextEdit.h" // completes the guarded pointers of the text headers
#include "text/ParagraphTextController.h"
#include "text/ParagraphItemHostingController.h"
#include "text/ParagraphItemViewFactory.h"

namespace qw {

namespace {

template<typename View, typename Item>
ParagraphItemViewFactory::Maker makerFor()
{
    return [](const ParagraphItemViewContext &context, QWidget *parent) -> QWidget * {
        // The cast gives null for a null item as well as for one of another class, and the maker
        // then returns no view.
        auto *item = dynamic_cast<Item *>(context.item);
        if (!item)
            return nullptr;
        auto *view = new View(item, context.host, context.env, parent);
        // Set before the view is handed out, so a drag finds the host's anchor follower in place.
        view->drag().repositionItemAnchor = ParagraphItemHostingController::anchorFollower(context.host);
        return view;
    };
}

} // namespace

void registerMediaViews()
{
    ParagraphItemViewFactory::registerMaker(ParagraphItemKind::figure, makerFor<FigureView, Figure>());
    ParagraphItemViewFactory::registerMaker(ParagraphItemKind::movie, makerFor<MovieView, Movie>());
    ParagraphItemViewFactory::registerMaker(ParagraphItemKind::pdfObject, makerFor<PdfItemView, PDFObject>());
    ParagraphItemViewFactory::registerMaker(
        ParagraphItemKind::fileReference, [](const ParagraphItemViewContext &context, QWidget *parent) -> QWidget * {
            auto *reference = dynamic_cast<FileReference *>(context.item);
            if (!reference)
                return nullptr;
            auto *view = new FileReferenceView(reference, context.host, context.env, parent);
            view->drag().repositionItemAnchor = ParagraphItemHostingController::anchorFollower(context.host);
            return view;
        });
}

} // namespace qw
