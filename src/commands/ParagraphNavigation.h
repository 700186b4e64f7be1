#pragma once

namespace qw {

class ParagraphViewState;

// The Paragraph menu's "Focus" and "Defocus": shows a paragraph as a page of its own, or the page that
// holds it (its ancestors opened, so it is seen there).
class ParagraphNavigation
{
public:
    explicit ParagraphNavigation(ParagraphViewState &state) : state_(state) {}

    void navigateToParagraph();
    void navigateToPage();

private:
    ParagraphViewState &state_;
};

} // namespace qw
