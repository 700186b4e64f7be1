/*
 * Narrows the kind's items to file references by cast, keeping their order.
 */
#include "lists/ListOfFileReferencesObject.h"

#include "model/FileReference.h"

namespace qw {

QList<FileReference *> ListOfFileReferencesObject::fileReferences() const
{
    return typedItems<FileReference>();
}

} // namespace qw
