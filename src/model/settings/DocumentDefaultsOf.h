#pragma once

namespace qw {

class DocumentDefaults;
class OwningDocument;

// The settings of `document`; without a document, or before its settings are loaded, settings that
// answer the application defaults.
const DocumentDefaults &documentDefaultsOf(const OwningDocument *document);

} // namespace qw
