/*
 * Connects outline lines to their document's defaults, page controller and fonts. A window context
 * is built from the view environment, and the navigation calls pass through the document's page
 * controller, doing nothing while printing or when the document or controller is absent.
 */
#include "structure/OutlineLineHelpers.h"

#include "model/PageController.h"
#include "model/settings/DocumentDefaultsOf.h"
#include "print/PrintDocument.h"

namespace qw {

const DocumentDefaults &OutlineContext::defaults() const
{
    return documentDefaultsOf(document);
}

void OutlineContext::showObject(const DisplayableID &id) const
{
    if (document && document->pageController() && !isPrinting())
        document->pageController()->setDisplayedObjectID(id);
}

void OutlineContext::showTableOfContent() const
{
    if (document && document->pageController() && !isPrinting())
        document->pageController()->showTableOfContent();
}

OutlineContext windowOutlineContext(const ViewEnv &env)
{
    OutlineContext context;
    context.env = env;
    // The other fields keep their defaults: no level is forced open, and with no print scale
    // scaleFactor() falls back to the environment's factor.
    context.document = env.document.data();
    return context;
}

bool isOutlinePrintDocument(const OwningDocument *document)
{
    return isPrintDocument(document);
}

Binding<bool> printOpenBinding(const OutlineContext &context, Binding<bool> stored)
{
    return context.allLevelsOpen ? Binding<bool>::constant(true) : std::move(stored);
}

Font scaledTitleFont(const Font &base, double scaleFactor)
{
    // A 12-point base at factor 1.5 gives 18 points.
    return base.withSize(base.pointSize() * scaleFactor);
}

QString outlineArrowHelp(const QString &tap, const QString &optionTap, const QString &commandTap, const QString &drag)
{
    return QStringList{tap, optionTap, commandTap, drag}.join(QLatin1Char('\n'));
}

} // namespace qw
