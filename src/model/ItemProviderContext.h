#pragma once

#include <QPointer>

namespace qw {

class OwningDocument;

// The document into which pasted or dropped objects are read: set by a paste or drop handler for exactly
// the stretch of its reader calls, and absent everywhere else. Readers only ask current(). Used on the GUI
// thread only.
//
//     {
//         ItemProviderContext receiving(document);
//         Result<Page *> page = StructurePasteboard::read<Page>(*mimeData);
//     } // absent again, whatever the outcome
//
// Guards nest: the inner one's document holds until it ends, then the outer one's holds again.
class ItemProviderContext
{
public:
    explicit ItemProviderContext(OwningDocument *document);
    ~ItemProviderContext();
    ItemProviderContext(const ItemProviderContext &) = delete;
    ItemProviderContext &operator=(const ItemProviderContext &) = delete;

    // The receiving document; null outside every guard.
    static OwningDocument *current();

private:
    QPointer<OwningDocument> previous_;
};

} // namespace qw
