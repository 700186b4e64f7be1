/*
 * Finds what is read after the table of contents by asking a hidden first section for its
 * successor; unlike TableOfContentObject, it has no list page to fall back on.
 */
#include "model/TableOfContentProtocol.h"

#include "model/OwningDocument.h"
#include "model/Section.h"

namespace qw {

Displayable *displayableAfterTableOfContent(const OwningDocument *document, PageController *pageController)
{
    if (!document)
        return nullptr;
    const QList<Section *> sections = document->sortedSections();
    if (sections.isEmpty())
        return nullptr;
    Section *first = sections.constFirst();
    return first->hidden() ? first->nextDisplayable(pageController) : first;
}

} // namespace qw
