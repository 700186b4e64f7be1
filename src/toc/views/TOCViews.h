#pragma once

namespace qw {

// Makes the table-of-contents page the view of the table-of-contents object, on screen and in print.
void registerTOCViews();

} // namespace qw
