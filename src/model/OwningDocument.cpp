#include "model/OwningDocument.h"

#include "model/DocumentModel.h"
#include "model/Section.h"
#include "platform/store/ObjectContext.h"

namespace qw {

OwningDocument::OwningDocument(QObject *parent) : QObject(parent) {}

OwningDocument::~OwningDocument() = default;

QList<Section *> OwningDocument::sortedSections() const
{
    if (!context_)
        return {};
    Result<QList<Section *>> sections =
        context_->fetch<Section>(FetchRequest(EntityName::section).sortBy(QStringLiteral("sectionSortNumber")));
    return sections ? *sections : QList<Section *>{};
}

} // namespace qw
