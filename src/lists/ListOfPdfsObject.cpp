/*
 * Gets its answer from the inherited typedItems on every call and stores nothing.
 */
#include "lists/ListOfPdfsObject.h"

#include "model/PDFObject.h"

namespace qw {

QList<PDFObject *> ListOfPdfsObject::pdfObjects() const
{
    return typedItems<PDFObject>();
}

} // namespace qw
