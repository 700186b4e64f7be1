/*
 * Fills in what an item view needs and picks the maker for the item's kind from a registry shared
 * by the whole process. Where no maker is found, or the maker answers null, a plain view is built
 * instead; only a context without an item yields no view at all.
 */
#include "text/ParagraphItemViewFactory.h"

#include "app/QuirewrightDocument.h"
#include "text/PlainItemView.h"
#include "window/WindowContentViewState.h"

#include <QUuid>

#include <map>

namespace qw {

namespace {

std::map<ParagraphItemKind, ParagraphItemViewFactory::Maker> &itemViewMakers()
{
    // Built on first use, so makers registered from static initialisers in other files find the
    // map whatever order those run in.
    static std::map<ParagraphItemKind, ParagraphItemViewFactory::Maker> makers;
    return makers;
}

} // namespace

ParagraphItemViewContext ParagraphItemViewContext::forItem(ParagraphItem &item, ParagraphItemHost &host,
                                                          OwningDocument *document, bool printing)
{
    ParagraphItemViewContext context;
    context.item = &item;
    context.host = &host;
    // Null for a document of another type.
    auto *quirewright = dynamic_cast<QuirewrightDocument *>(document);
    context.env.document = quirewright;
    context.env.contentViewState = contentViewStateOf(quirewright);
    context.env.print.printing = printing;
    context.viewControllerIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return context;
}

void ParagraphItemViewFactory::registerMaker(ParagraphItemKind kind, Maker maker)
{
    if (maker)
        itemViewMakers()[kind] = std::move(maker);
    else
        itemViewMakers().erase(kind);
}

QWidget *ParagraphItemViewFactory::makeView(const ParagraphItemViewContext &context, QWidget *parent)
{
    if (!context.item)
        return nullptr;
    const auto found = itemViewMakers().find(context.item->kind());
    if (found != itemViewMakers().end()) {
        if (QWidget *view = found->second(context, parent))
            return view;
    }
    return new PlainItemView(context, parent);
}

} // namespace qw
