#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace qw {

class Displayable;

// One entry of the table-of-contents side pane: the object that choosing it shows, its text and the
// entries one level deeper (absent for an entry that cannot have any).
struct TOCItem
{
    Displayable *displayedObject = nullptr;
    QString name;
    std::optional<std::vector<TOCItem>> children;
};

} // namespace qw
