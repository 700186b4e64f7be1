#pragma once

#include "model/DynamicPageType.h"

#include <memory>
#include <utility>
#include <vector>

namespace qw {

class Displayable;

// What a page controller asks of the document whose window it navigates. The application's document
// implements it; the controller holds the document weakly (see PageController::setDocument).
class PageControllerDocument
{
public:
    using DynamicPages = std::vector<std::pair<DynamicPageType, std::unique_ptr<Displayable>>>;

    virtual ~PageControllerDocument() = default;

    // The generated pages made for this document: the table of contents and the seven list pages. The
    // controller takes them over.
    virtual DynamicPages makeDynamicPages() = 0;

    // Stores the window's view state and saves pending changes. The controller calls it from the main queue
    // after every change of the displayed object, once the event that made the change has been handled.
    virtual void saveAfterNavigation() = 0;
};

} // namespace qw
