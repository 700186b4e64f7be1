#include "model/DocumentChanges.h"

#include "platform/store/ObjectContext.h"

namespace qw {
namespace {

constexpr char feedObjectName[] = "qw_document_changes";

} // namespace

DocumentChanges::DocumentChanges(ObjectContext *context) : QObject(context)
{
    setObjectName(QLatin1String(feedObjectName));
}

DocumentChanges *DocumentChanges::of(ObjectContext *context)
{
    if (!context)
        return nullptr;
    if (DocumentChanges *feed = existing(context))
        return feed;
    return new DocumentChanges(context);
}

DocumentChanges *DocumentChanges::existing(const ObjectContext *context)
{
    return context ? context->findChild<DocumentChanges *>(QLatin1String(feedObjectName), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

DocumentChanges::Signal DocumentChanges::itemsChangedSignal(ParagraphItemKind kind)
{
    switch (kind) {
    case ParagraphItemKind::table: return &DocumentChanges::tablesChanged;
    case ParagraphItemKind::figure: return &DocumentChanges::figuresChanged;
    case ParagraphItemKind::movie: return &DocumentChanges::moviesChanged;
    case ParagraphItemKind::pdfObject: return &DocumentChanges::pdfObjectsChanged;
    case ParagraphItemKind::fileReference: return &DocumentChanges::fileReferencesChanged;
    }
    return &DocumentChanges::tablesChanged;
}

void DocumentChanges::announceItemsChanged(ParagraphItemKind kind)
{
    emit(this->*itemsChangedSignal(kind))();
}

} // namespace qw

#include "moc_DocumentChanges.cpp"
