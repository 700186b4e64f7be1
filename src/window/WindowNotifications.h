#pragma once

#include <QString>

namespace qw {

// Names of the notifications the document window posts on NotificationCenter::defaultCenter(). The
// window's scale factor and page-area size are announced by WindowGeometry's signals.
namespace WindowNotification {
// Every view state of a document writes its record into the window's ContentViewState. Object: the
// QuirewrightDocument*. Posted before each save of the document (and before a page is printed).
inline const QString storeViewState = QStringLiteral("storeViewState");
} // namespace WindowNotification

} // namespace qw
