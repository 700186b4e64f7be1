#include "lists/views/ListLineEnv.h"

#include "model/settings/DocumentDefaults.h"

namespace qw {

const DocumentDefaults &ListLineEnv::defaults() const
{
    if (const DocumentDefaults *documentDefaults = document ? document->documentDefaults() : nullptr)
        return *documentDefaults;
    static const DocumentDefaults applicationDefaultsOnly;
    return applicationDefaultsOnly;
}

double ListLineEnv::scale() const
{
    const double factor = scaleFactor ? scaleFactor() : 1.0;
    return factor > 0 ? factor : 1.0;
}

} // namespace qw
