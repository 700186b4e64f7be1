/*
 * Supplies the settings, fonts, widths and text options that the paragraph views of a page read
 * from one shared setup. The two factories at the end fill it in: for a window, width and scale
 * are functions that ask the document and the window state on each call, while for print they work
 * from fixed numbers. The getters go through defaults(), so a setup without a document still
 * answers. While printing, the title font and text defaults are cached at first use and stay for
 * the life of the setup.
 */
#include "structure/ParagraphViewSetup.h"

#include "model/OwningDocument.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/ParagraphNoteRowLayout.h"
#include "structure/ParagraphTitleField.h"

#include <QDateTime>
#include <QScrollArea>

namespace qw {

namespace {

const DocumentDefaults &paragraphSetupFallbackDefaults()
{
    // Built on the first call and kept until the program ends, so defaults() can hand out a
    // reference to it.
    static DocumentDefaults applicationDefaultsOnly;
    return applicationDefaultsOnly;
}

} // namespace

const DocumentDefaults &ParagraphViewSetup::defaults() const
{
    if (settingsDocument && settingsDocument->documentDefaults())
        return *settingsDocument->documentDefaults();
    return paragraphSetupFallbackDefaults();
}

double ParagraphViewSetup::paragraphIndent() const
{
    // A negative indent in the settings counts as 0.
    return std::max(0.0, defaults().paragraphIndent());
}

QFont ParagraphViewSetup::paragraphTitleFont() const
{
    // Only print reads the cache; in a window the font is worked out on each call, so a changed
    // scale shows at once.
    if (printing() && printedTitleFont_)
        return *printedTitleFont_;
    QFont font = ParagraphTitleField::titleFont(defaults(), currentScaleFactor());
    if (printing())
        printedTitleFont_ = font;
    return font;
}

const NewTextDefaults &ParagraphViewSetup::printedTextDefaults(const Paragraph &paragraph) const
{
    // The first paragraph asked about decides the defaults for every later call, so one setup must
    // serve paragraphs of a single document.
    if (!printedTextDefaults_)
        printedTextDefaults_ = NewTextDefaults::forDocument(paragraph.owningDocument());
    return *printedTextDefaults_;
}

TextControllerOptions ParagraphViewSetup::textOptions(const Paragraph &paragraph) const
{
    TextControllerOptions options;
    // The function keeps the paragraph's address, so the paragraph object must outlive these
    // options; one marked deleted gets width 0.
    options.availableWidth = [textWidth = textWidth, shown = &paragraph] {
        return textWidth && !shown->isDeleted() ? textWidth(*shown) : 0.0;
    };
    options.printing = printing();
    if (!printing()) {
        options.windowGeometry = env.contentViewState.data();
        options.searchHitWindow = env.contentViewState.data();
    }
    options.windowScaleFactor = scaleFactor;
    return options;
}

void ParagraphViewSetup::showOnPageBackground(ParagraphTextEdit &edit) const
{
    if (!printing() && env.contentViewState)
        edit.paintPageBackground(env.contentViewState);
}

void ParagraphViewSetup::sendDesignTick() const
{
    if (env.print.printing && env.print.designPublisher)
        env.print.designPublisher->send(QDateTime::currentDateTime());
}

std::shared_ptr<ParagraphViewSetup> ParagraphViewSetup::forWindow(const ViewEnv &env, Binding<QSet<Paragraph *>> selection,
                                                                  QScrollArea *scrollArea)
{
    auto setup = std::make_shared<ParagraphViewSetup>();
    setup->env = env;
    setup->selection = std::move(selection);
    setup->scrollArea = scrollArea;
    if (scrollArea) {
        // The setup holds both helpers only through QPointer and never deletes them.
        setup->placeReveal = new TextPlaceReveal(scrollArea);
        setup->userMoves = new PageUserMoves(scrollArea);
    }
    setup->settingsDocument = env.document.data();
    setup->textWidth = [document = env.document](const Paragraph &paragraph) {
        // The document is tested on each call, and the fallback width stands in when there is
        // none.
        return document ? document->paragraphTextWidth(paragraph) : ParagraphNoteRowLayout::fallbackTextWidth;
    };
    setup->scaleFactor = [state = env.contentViewState] { return state ? state->scaleFactor() : 1.0; };
    return setup;
}

std::shared_ptr<ParagraphViewSetup> ParagraphViewSetup::forPrint(const ViewEnv &env, OwningDocument *document,
                                                                 double scaleFactor, double pageWidth, bool printAllExpanded)
{
    auto setup = std::make_shared<ParagraphViewSetup>();
    setup->env = env;
    setup->settingsDocument = document;
    setup->printAllExpanded = printAllExpanded;
    // A raw pointer, because a shared one stored in the setup's own function would keep the setup
    // alive for ever. The function must therefore not be called after the setup is gone.
    const ParagraphViewSetup *self = setup.get();
    // The printed page has the window's layout at the page's width: both borders, one indent per level.
    setup->textWidth = [self, pageWidth](const Paragraph &paragraph) {
        const double border = std::max(0.0, self->defaults().pageBorderWidth());
        const double levels = double(paragraph.nestingLevel() + 1);
        // With a page 500 wide, a border of 20, an indent of 15 and nesting level 1, the text gets
        // 500 - 40 - 30 = 430.
        return std::max(0.0, pageWidth - 2 * border - self->paragraphIndent() * levels);
    };
    setup->scaleFactor = [scaleFactor] { return scaleFactor; };
    return setup;
}

} // namespace qw
