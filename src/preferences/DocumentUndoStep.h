#pragma once

#include <QString>

#include <functional>

namespace qw {

class OwningDocument;

// Runs `edit` as one undo step named `actionName` of the undo manager of the document's object context,
// so the user can take back a preference change or a restyling of the whole document with one Undo.
// Without a context or an undo manager the edit simply runs; a step that changed nothing is dropped.
void runAsDocumentUndoStep(OwningDocument &document, const QString &actionName, const std::function<void()> &edit);

} // namespace qw
