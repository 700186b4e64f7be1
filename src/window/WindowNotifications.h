#pragma once

#include <QString>

namespace qw {

// Names of the notifications the document window posts on NotificationCenter::defaultCenter().
namespace WindowNotification {
// Every view state of a document writes its record into the window's ContentViewState. Object: the
// QuirewrightDocument*. Posted before each save of the document (and before a page is printed).
inline const QString storeViewState = QStringLiteral("storeViewState");
// After every assignment of the window's scale factor. Object: the ContentViewState*; user info
// "formerScaleFactor" → the factor before (double).
inline const QString fontScalingChanged = QStringLiteral("fontScalingChanged");
inline const QString formerScaleFactorKey = QStringLiteral("formerScaleFactor");
// The page area's measured size changed. Object: the ContentViewState*.
inline const QString documentWindowDidResize = QStringLiteral("documentWindowDidResize");
} // namespace WindowNotification

} // namespace qw
