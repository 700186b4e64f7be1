/*
 * Answers with a document's own settings or with one shared fallback object.
 */
#include "model/settings/DocumentDefaultsOf.h"

#include "model/settings/DocumentDefaults.h"

namespace qw {

const DocumentDefaults &documentDefaultsOf(const OwningDocument *document)
{
    if (document && document->documentDefaults())
        return *document->documentDefaults();
    // Never deleted, so references to it stay valid until exit.
    static const DocumentDefaults *const fallback = new DocumentDefaults; // answers the application defaults
    return *fallback;
}

} // namespace qw
