#pragma once

#include "platform/text/DisplayableType.h"

#include <QByteArray>
#include <QHash>
#include <QUuid>

#include <unordered_map>

#include <functional>
#include <memory>

namespace qw {

class Displayable;
class OwningDocument;
class PrintedView;

// What every printed view is made with.
struct PrintedViewContext
{
    // The print document the object belongs to.
    OwningDocument *document = nullptr;
    // The content scale of the printed pages (1 prints at the size the window shows at scale 1).
    double scaleFactor = 1.0;
    // True while the whole document prints: outlines show every level open. Each run carries its own.
    bool printingWholeDocument = false;
    // The width the view will be laid out at (layoutForWidth), in logical pixels.
    double pageWidth = 0;
    // The stored states of the printing window's views (open levels and the like), by the identifier of
    // their object, for printed views that show what the window shows.
    QHash<QUuid, QByteArray> windowViewsStates;
};

// Makes the printed form of a displayed object, chosen by the kind of its identifier. Each kind starts
// with a placeholder that prints the object's title and texts as the rich-text export writes them; a
// subsystem that builds the real printed form of a kind registers its maker here and replaces it:
//
//     PrintedViewFactory::shared().registerMaker(DisplayableType::page,
//         [](Displayable &page, const PrintedViewContext &context) { return std::make_unique<PagePrint_PageView>(...); });
//
// Kinds without a printed form (the search results, none) make nothing. GUI thread only.
class PrintedViewFactory
{
public:
    using Maker = std::function<std::unique_ptr<PrintedView>(Displayable &object, const PrintedViewContext &context)>;

    // A factory with the placeholders of every printable kind.
    PrintedViewFactory();
    static PrintedViewFactory &shared();

    void registerMaker(DisplayableType type, Maker maker);
    // The printed view of `object` for the kind `type`, or null for a kind without one.
    std::unique_ptr<PrintedView> make(DisplayableType type, Displayable &object, const PrintedViewContext &context) const;

private:
    std::unordered_map<int, Maker> makers_;
};

} // namespace qw
