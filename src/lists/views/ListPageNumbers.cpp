/*
 * Finds the number a document ends with by trying its last list page first and then its last
 * section, chapter and page, and joins it with a list's own number. Nothing is cached, so each
 * call reads the document as it stands.
 */
#include "lists/views/ListPageNumbers.h"

#include "model/Chapter.h"
#include "model/ListObjectProtocol.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Section.h"

namespace qw::listpagenumbers {

qint64 lastPageNumber(const OwningDocument *document)
{
    if (!document)
        return 0;
    // The print copy and the window's document both answer through their page controller and sections.
    const PageController *pageController = document->pageController();
    if (const ListObjectProtocol *lastList = pageController ? pageController->lastListPage() : nullptr)
        return lastList->pageNumber();
    // Reached when there is no page controller or when it names no last list page.
    const QList<Section *> sections = document->sortedSections();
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

QString headerText(const Displayable &list, const OwningDocument *document)
{
    // Without a document the second number is 0, so a list on page 3 reads "3 (0)".
    return QStringLiteral("%1 (%2)").arg(list.pageNumber()).arg(lastPageNumber(document));
}

} // namespace qw::listpagenumbers
