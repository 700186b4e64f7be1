#pragma once

#include "model/NewTextDefaults.h"
#include "model/Paragraph.h"
#include "text/ParagraphTextEdit.h" // with the controller, whose view() needs the editor complete
#include "text/TextPlaceReveal.h"
#include "window/Binding.h"
#include "window/PageUserMoves.h"
#include "window/PageViewState.h"
#include "window/ViewEnv.h"

#include <QFont>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;

namespace qw {

class DocumentDefaults;
class OwningDocument;

// What every paragraph view of one page shares, handed down from the page to each paragraph at any
// depth: the environment, the page's selection, the scroll area that holds the page, where the document
// settings come from, and how wide a paragraph's text is.
struct ParagraphViewSetup
{
    ViewEnv env;
    // The page's selection of paragraphs; a constant empty set where nothing is selectable.
    Binding<QSet<Paragraph *>> selection = Binding<QSet<Paragraph *>>::constant({});
    // The page's state, which announces each change of the selection; none where nothing is selectable.
    QPointer<PageViewState> selectionState;
    // The scroll area that holds the page; none in print.
    QPointer<QScrollArea> scrollArea;
    // The document whose settings apply (the window's document, or the print copy); may be null.
    QPointer<OwningDocument> settingsDocument;
    // The width W left for a paragraph's text at its depth.
    std::function<double(const Paragraph &)> textWidth;
    // The scale the texts and titles are shown at.
    std::function<double()> scaleFactor;
    // Brings a place of a text into sight in `scrollArea`: an anchor followed to the paragraph, a search hit
    // in its text. None where nothing scrolls (print).
    QPointer<TextPlaceReveal> placeReveal;
    // The user's moves in `scrollArea`, which end the page's own delayed scrolls. None where nothing scrolls.
    QPointer<PageUserMoves> userMoves;
    // Top-level paragraphs start with their content deferred (ParagraphView::setContentDeferred): a page
    // builds them as they come near the visible part.
    bool deferTopLevelContent = false;
    // Printing with every level open, whatever the open flags.
    bool printAllExpanded = false;

    bool printing() const { return env.print.printing; }
    // The document settings, or the application defaults without a document.
    const DocumentDefaults &defaults() const;
    double paragraphIndent() const;
    double currentScaleFactor() const { return scaleFactor ? scaleFactor() : 1.0; }
    // The user's moves in the scroll area so far: a delayed scroll that finds another count leaves the view
    // where the user took it.
    quint64 userMoveCount() const { return userMoves ? userMoves->count() : 0; }
    // The font of the paragraph titles at the current scale. A printed page reads it from the settings
    // once: the settings of the copy being printed do not change while it prints.
    QFont paragraphTitleFont() const;
    // The font and style of printed text that names none: the paragraph's document's, read once for the
    // printed page (the settings of the copy being printed do not change while it prints).
    const NewTextDefaults &printedTextDefaults(const Paragraph &paragraph) const;
    // How the text controllers of the paragraph and of its note are set up.
    TextControllerOptions textOptions(const Paragraph &paragraph) const;
    // In a document window, `edit` paints the page background under its text itself; printed text lies on
    // the printed page as it is.
    void showOnPageBackground(ParagraphTextEdit &edit) const;
    // Sends the current date to the print run's design publisher, while printing.
    void sendDesignTick() const;

    // The paragraphs of a document window's page, whose text width follows the window; places in their texts
    // are revealed in `scrollArea` (when there is one).
    static std::shared_ptr<ParagraphViewSetup> forWindow(const ViewEnv &env, Binding<QSet<Paragraph *>> selection,
                                                         QScrollArea *scrollArea);
    // The paragraphs of a printed page `pageWidth` wide.
    static std::shared_ptr<ParagraphViewSetup> forPrint(const ViewEnv &env, OwningDocument *document, double scaleFactor,
                                                        double pageWidth, bool printAllExpanded);

private:
    mutable std::optional<QFont> printedTitleFont_;
    mutable std::optional<NewTextDefaults> printedTextDefaults_;
};

} // namespace qw
