#include "model/OwningDocument.h"

#include "model/DocumentModel.h"
#include "model/Chapter.h"
#include "model/ListObjectProtocol.h"
#include "model/Page.h"
#include "model/PageController.h"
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

qint64 OwningDocument::lastPageNumber() const
{
    if (const ListObjectProtocol *lastList = pageController() ? pageController()->lastListPage() : nullptr)
        return lastList->pageNumber();
    const QList<Section *> sections = sortedSections();
    if (sections.isEmpty())
        return 1;
    const Section *lastSection = sections.constLast();
    if (const Chapter *lastChapter = lastSection->lastChapter()) {
        if (const Page *lastPage = lastChapter->lastPage())
            return lastPage->pageNumber();
        return lastChapter->pageNumber();
    }
    return lastSection->pageNumber();
}

} // namespace qw

#include "moc_OwningDocument.cpp"
