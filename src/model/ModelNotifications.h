#pragma once

#include <QString>

namespace qw {

// Names of the notifications that model objects post on NotificationCenter::defaultCenter(). None carries
// user info; the object is given per name.
namespace ModelNotification {
// Before a paragraph is deleted (also by a cascade, and when redo replays a deletion). Object: the
// Paragraph* (as const void *). A deleted paragraph's sub-paragraphs each post it after their parent.
inline const QString paragraphWillBeDeleted = QStringLiteral("paragraphWillBeDeleted");
// Before a note is deleted. Object: the Note*.
inline const QString noteWillBeDeleted = QStringLiteral("noteWillBeDeleted");
// After anchors were added or deleted. Object: the OwningDocument* of the document that holds them.
inline const QString linkTargetsChanged = QStringLiteral("LinkTargetsChanged");
} // namespace ModelNotification

} // namespace qw
