/*
 * Rebuilds the whole tree on a change instead of patching single items. The document's own signal
 * and that of its object context both lead to scheduleReload, which posts one reload for a burst.
 * Each reload fetches the context again and moves the second connection to it.
 */
#include "app/DocumentOutlineView.h"

#include "app/QuirewrightDocument.h"
#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Section.h"
#include "platform/MainQueue.h"

#include <QHeaderView>

namespace qw {

namespace {

QString outlineLine(const QString &kind, qint64 number, const QString &title)
{
    // The title goes in last, so a title such as "Top %1" keeps its percent sign text; an earlier
    // place would let a later arg replace it.
    return QStringLiteral("%1 %2: %3").arg(kind).arg(number).arg(title);
}

} // namespace

DocumentOutlineView::DocumentOutlineView(QuirewrightDocument *document, QWidget *parent)
    : QTreeWidget(parent)
    , document_(document)
{
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Outline")});
    header()->setVisible(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    if (document_)
        connect(document_, &QuirewrightDocument::changed, this, &DocumentOutlineView::scheduleReload);
    reload();
}

DocumentOutlineView::~DocumentOutlineView() = default;

void DocumentOutlineView::scheduleReload()
{
    // Edits arrive in bursts; one rebuild after them is enough.
    if (reloadScheduled_)
        return;
    reloadScheduled_ = true;
    postToMain(this, [this] {
        // Cleared before the rebuild, so a change signalled during it can schedule another.
        reloadScheduled_ = false;
        reload();
    });
}

void DocumentOutlineView::reload()
{
    clear();
    // Without this, repeated reloads would pile up connections to the same context.
    disconnect(contextConnection_);
    ObjectContext *context = document_ ? document_->objectContext() : nullptr;
    if (!context)
        return;
    contextConnection_ = connect(context, &ObjectContext::objectsDidChange, this, &DocumentOutlineView::scheduleReload);
    for (Section *section : document_->sortedSections()) {
        auto *sectionItem = new QTreeWidgetItem(this, {outlineLine(QStringLiteral("Section"), section->number(), section->title())});
        for (Chapter *chapter : section->sortedChapters()) {
            auto *chapterItem =
                new QTreeWidgetItem(sectionItem, {outlineLine(QStringLiteral("Chapter"), chapter->number(), chapter->title())});
            for (Page *page : chapter->sortedPages())
                new QTreeWidgetItem(chapterItem, {outlineLine(QStringLiteral("Page"), page->pageNumber(), page->title())});
        }
    }
    // New items start collapsed, and branches the user closed open again here.
    expandAll();
}

} // namespace qw

#include "moc_DocumentOutlineView.cpp"
