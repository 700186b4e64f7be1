#pragma once

#include "platform/text/Displayable.h"

namespace qw {

// A generated list page (tables, figures, movies, PDF objects, file references, anchors, search results).
// Navigation skips a list without entries.
class ListObjectProtocol : public Displayable
{
public:
    virtual qint64 numberOfEntries() const = 0;
};

} // namespace qw
