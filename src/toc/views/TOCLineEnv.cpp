/*
 * Takes the paragraph indent from the outline's document defaults.
 */
#include "toc/views/TOCLineEnv.h"

#include "model/settings/DocumentDefaults.h"

namespace qw {

double TOCLineEnv::paragraphIndent() const
{
    return outline->defaults().paragraphIndent();
}

} // namespace qw
