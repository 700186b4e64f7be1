#pragma once

#include "model/OwningDocument.h"
#include "window/ViewEnv.h"

#include <QPointer>

#include <functional>

namespace qw {

class DocumentDefaults;

// What the lines of the generated list pages read from around them, on screen and in print alike: the
// document (the window's, or its print copy) and the scale factor, read afresh at every layout.
struct ListLineEnv
{
    QPointer<OwningDocument> document;
    std::function<double()> scaleFactor = [] { return 1.0; };

    // On screen: the lines follow the scale factor of the window of `env`.
    static ListLineEnv inWindow(OwningDocument *document, const ViewEnv &env);

    // The document's settings; without a document, settings that answer the application defaults.
    const DocumentDefaults &defaults() const;
    double scale() const;
};

} // namespace qw
