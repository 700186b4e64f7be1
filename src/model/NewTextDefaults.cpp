/*
 * Picks the font, paragraph style and ruled-lines setting for new text from the best source at
 * hand: the document's settings, else the application's defaults. The result can then dress a
 * plain string as attributed text.
 */
#include "model/NewTextDefaults.h"

#include "model/OwningDocument.h"
#include "model/settings/ApplicationDefaults.h"
#include "model/settings/DocumentDefaults.h"

namespace qw {

NewTextDefaults NewTextDefaults::forDocument(const OwningDocument *document)
{
    const ApplicationDefaults &application = ApplicationDefaults::shared();
    NewTextDefaults defaults;
    defaults.textLines = true;
    if (!document) {
        defaults.font = application.paragraphTextFont();
        defaults.style = ParagraphStyle::defaultStyle();
        // Only text without a document gets this line height; a document without settings takes
        // the application's own paragraph style.
        defaults.style.lineHeightMultiple = fallbackLineHeightMultiple;
        return defaults;
    }
    // All three values come from the document's settings together, never mixed with the
    // application's.
    if (const DocumentDefaults *settings = document->documentDefaults()) {
        defaults.font = settings->paragraphTextFont();
        defaults.style = settings->paragraphTextStyle();
        defaults.textLines = settings->textLines();
        return defaults;
    }
    defaults.font = application.paragraphTextFont();
    defaults.style = application.paragraphTextStyle();
    return defaults;
}

AttributedString NewTextDefaults::attributedText(const QString &text) const
{
    TextAttributes attributes;
    attributes.set(QString::fromLatin1(TextAttributeKey::font), font);
    attributes.set(QString::fromLatin1(TextAttributeKey::paragraphStyle), style);
    return AttributedString(text, attributes);
}

} // namespace qw
