/*
 * Turns a displayed object into its printed view by looking up a maker under the object's kind.
 * The constructor fills the table with placeholders, which render the object to attributed text
 * and wrap it in a PrintedTextView; a later registerMaker for the same kind takes the
 * placeholder's place. make picks the maker and runs it with the context. Its caller must be ready
 * for null, which comes back for a kind without a maker and from a placeholder given an object of
 * the wrong class.
 */
#include "print/PrintedViewFactory.h"

#include "items/ItemExportRendering.h"
#include "lists/AnchorListExportText.h"
#include "lists/DocumentExportText.h"
#include "lists/ItemListExportText.h"
#include "lists/ListOfLinkTargetsObject.h"
#include "lists/ListOfParagraphItemsObject.h"
#include "model/Chapter.h"
#include "model/OutlineExportText.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/text/Displayable.h"
#include "print/PrintedTextView.h"
#include "toc/TableOfContentExportText.h"
#include "toc/TableOfContentObject.h"

namespace qw {

namespace {

// %1 takes the kind in words: "page" gives "the printed layout of this page is not available yet".
const QString kPlaceholderNote =
    QStringLiteral("Printed as text: the printed layout of this %1 is not available yet.");

// The texts of the placeholders, as the rich-text export writes them.
class PlaceholderTexts
{
public:
    // Uses the document's own defaults when there are any, otherwise the default-constructed set
    // held here. defaults_ merely refers to the chosen one, so the document's defaults must
    // outlive this object, and a copy of this object would still refer to the first one's
    // fallback.
    explicit PlaceholderTexts(const PrintedViewContext &context)
        : style_(DocumentExportText::sharedParagraphStyle())
        , defaults_(context.document && context.document->documentDefaults() ? *context.document->documentDefaults()
                                                                             : fallbackDefaults_)
        , outline_(false, style_, defaults_, ItemExportRendering::renderer())
    {
    }

    const ParagraphStyle &style() const { return style_; }
    const DocumentDefaults &defaults() const { return defaults_; }
    const OutlineExportText &outline() const { return outline_; }

    // The first piece of a section's or chapter's export: its heading and the contents list of what it
    // holds. The pages themselves print on pages of their own.
    AttributedString headingOf(const std::function<Status(const OutlineExportText::PieceSink &)> &write) const
    {
        // Stays empty when the writer delivers no piece. The writer's status is dropped, since the
        // sink itself answers with an error from the second piece on.
        AttributedString heading;
        bool taken = false;
        (void)write([&](const AttributedString &piece) -> Status {
            // Refusing later pieces keeps them from overwriting the heading already taken.
            if (taken)
                return customErrorWithDomain(quirewrightErrorDomain, 0, QStringLiteral("Only the heading is printed here."));
            heading = piece;
            taken = true;
            return {};
        });
        return heading;
    }

private:
    // The order matters: members are initialised as declared, defaults_ may bind to
    // fallbackDefaults_, and outline_ is built from style_ and defaults_.
    DocumentDefaults fallbackDefaults_;
    ParagraphStyle style_;
    const DocumentDefaults &defaults_;
    OutlineExportText outline_;
};

std::unique_ptr<PrintedView> textView(const QString &kind, const AttributedString &text, const PrintedViewContext &context)
{
    return std::make_unique<PrintedTextView>(kPlaceholderNote.arg(kind), text, context.scaleFactor, context.pageWidth);
}

// Wraps a text function into a maker for one class. The lambda holds kind and textOf by value
// because it lives on in the table after the arguments given here are gone.
template<typename Object>
PrintedViewFactory::Maker placeholder(const QString &kind,
                                      std::function<AttributedString(Object &, const PlaceholderTexts &)> textOf)
{
    return [kind, textOf](Displayable &displayable, const PrintedViewContext &context) -> std::unique_ptr<PrintedView> {
        // An object whose class does not match the registered kind yields no view.
        auto *object = dynamic_cast<Object *>(&displayable);
        if (!object)
            return nullptr;
        // Built anew for each view, so the text follows the defaults of the document in this
        // context.
        const PlaceholderTexts texts(context);
        return textView(kind, textOf(*object, texts), context);
    };
}

AttributedString itemList(ListOfParagraphItemsObject &list, const PlaceholderTexts &texts)
{
    return ItemListExportText::attributedList(list, texts.style());
}

} // namespace

PrintedViewFactory::PrintedViewFactory()
{
    registerMaker(DisplayableType::paragraph,
                  placeholder<Paragraph>(QStringLiteral("paragraph"), [](Paragraph &paragraph, const PlaceholderTexts &texts) {
                      return texts.outline().paragraphs().paragraph(&paragraph);
                  }));
    registerMaker(DisplayableType::page, placeholder<Page>(QStringLiteral("page"), [](Page &page, const PlaceholderTexts &texts) {
                      return texts.outline().page(&page);
                  }));
    registerMaker(DisplayableType::chapter,
                  placeholder<Chapter>(QStringLiteral("chapter"), [](Chapter &chapter, const PlaceholderTexts &texts) {
                      return texts.headingOf([&](const OutlineExportText::PieceSink &sink) {
                          return texts.outline().writeChapter(&chapter, sink);
                      });
                  }));
    registerMaker(DisplayableType::section,
                  placeholder<Section>(QStringLiteral("section"), [](Section &section, const PlaceholderTexts &texts) {
                      return texts.headingOf([&](const OutlineExportText::PieceSink &sink) {
                          return texts.outline().writeSection(&section, sink);
                      });
                  }));
    registerMaker(DisplayableType::tableOfContentObject,
                  placeholder<TableOfContentObject>(QStringLiteral("table of contents"),
                                                    [](TableOfContentObject &toc, const PlaceholderTexts &texts) {
                                                        return TableOfContentExportText::attributedList(toc, texts.style(),
                                                                                                        texts.defaults());
                                                    }));
    // These five kinds are all expected to be ListOfParagraphItemsObject, so one text function
    // serves them. Link targets have a class and an export of their own, hence the separate entry
    // below.
    for (const DisplayableType type : {DisplayableType::listOfTables, DisplayableType::listOfFigures, DisplayableType::listOfMovies,
                                       DisplayableType::listOfPdfsObject, DisplayableType::listOfFileReferences})
        registerMaker(type, placeholder<ListOfParagraphItemsObject>(QStringLiteral("list"), itemList));
    registerMaker(DisplayableType::listOfLinkTargets,
                  placeholder<ListOfLinkTargetsObject>(QStringLiteral("list"), [](ListOfLinkTargetsObject &list, const PlaceholderTexts &texts) {
                      return AnchorListExportText::attributedList(list, texts.style());
                  }));
}

PrintedViewFactory &PrintedViewFactory::shared()
{
    // Created on first use, with the placeholders in place before a caller can register over them.
    static PrintedViewFactory factory;
    return factory;
}

void PrintedViewFactory::registerMaker(DisplayableType type, Maker maker)
{
    // Indexing replaces an existing entry, where emplace would keep the placeholder.
    makers_[rawValue(type)] = std::move(maker);
}

std::unique_ptr<PrintedView> PrintedViewFactory::make(DisplayableType type, Displayable &object,
                                                      const PrintedViewContext &context) const
{
    // The search results have no printed form, whatever is registered for them.
    if (type == DisplayableType::listOfSearchResults || type == DisplayableType::none)
        return nullptr;
    // find leaves the table untouched for an unknown kind; operator[] would add an empty maker and
    // cannot be used in a const method.
    const auto maker = makers_.find(rawValue(type));
    return maker == makers_.end() ? nullptr : maker->second(object, context);
}

} // namespace qw
