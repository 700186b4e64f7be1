#pragma once

#include "app/PrintEnvironment.h"
#include "app/QuirewrightDocument.h"
#include "window/ContentViewState.h"

#include <QPointer>

namespace qw {

// What a view of the document window receives from the views around it: the document, the window's
// view state and the print environment (not printing on screen). Passed down through constructors;
// the pointers are weak, so a view that outlives its document reads null.
struct ViewEnv
{
    QPointer<QuirewrightDocument> document;
    QPointer<ContentViewState> contentViewState;
    PrintEnvironment print;

    double scaleFactor() const { return contentViewState ? contentViewState->scaleFactor() : 1.0; }
};

} // namespace qw
