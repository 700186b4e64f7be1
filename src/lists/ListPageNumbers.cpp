/*
 * Formats two numbers asked for anew on each call: 13 and 12 give "13 (12)".
 */
#include "lists/ListPageNumbers.h"

#include "model/OwningDocument.h"
#include "platform/text/Displayable.h"

namespace qw::listpagenumbers {

QString headerText(const Displayable &list, const OwningDocument *document)
{
    return QStringLiteral("%1 (%2)").arg(list.pageNumber()).arg(document ? document->lastPageNumber() : 0);
}

} // namespace qw::listpagenumbers
