#pragma once

namespace qw {

class ContentViewState;
class QuirewrightDocument;

// The ContentViewState of the window that shows a document: set by the window once it has connected its
// state to the document, found by the view states and commands that only know the document. Null when the
// document has no window (yet), or after the window's state went.
ContentViewState *contentViewStateOf(const QuirewrightDocument *document);
void setContentViewStateOf(const QuirewrightDocument *document, ContentViewState *state);

} // namespace qw
