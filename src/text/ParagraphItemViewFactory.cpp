#include "text/ParagraphItemViewFactory.h"

#include "text/PlainItemView.h"

#include <map>

namespace qw {

namespace {

std::map<ParagraphItemKind, ParagraphItemViewFactory::Maker> &itemViewMakers()
{
    static std::map<ParagraphItemKind, ParagraphItemViewFactory::Maker> makers;
    return makers;
}

} // namespace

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
