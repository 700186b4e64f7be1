/*
 * Fetches the paragraphs and then the notes from a document's object context, and runs both kinds
 * of owner through one template that rewrites their texts and counts the changes.
 */
#include "preferences/AllTextsRestyling.h"

#include "model/Note.h"
#include "model/OwningDocument.h"
#include "model/Paragraph.h"
#include "platform/store/ObjectContext.h"

namespace qw {

namespace {

template<typename TextOwner>
int restyleTextsOf(ObjectContext &context, const FetchRequest &request,
                   const std::function<AttributedString(const AttributedString &)> &restyle)
{
    Result<QList<TextOwner *>> owners = context.fetch<TextOwner>(request);
    // A failed fetch counts as no changes, and the other kind of owner is still processed.
    if (!owners)
        return 0;
    int changed = 0;
    for (TextOwner *owner : *owners) {
        const std::optional<AttributedString> text = owner->text();
        if (!text)
            continue;
        AttributedString restyled = restyle(*text);
        // An equal text is not set again, so an owner that needs no change is left untouched and
        // uncounted.
        if (restyled == *text)
            continue;
        owner->setText(restyled);
        ++changed;
    }
    return changed;
}

} // namespace

int restyleAllTexts(OwningDocument &document, const std::function<AttributedString(const AttributedString &)> &restyle)
{
    ObjectContext *context = document.objectContext();
    if (!context)
        return 0;
    return restyleTextsOf<Paragraph>(*context, Paragraph::fetchRequest(), restyle)
           + restyleTextsOf<Note>(*context, Note::fetchRequest(), restyle);
}

} // namespace qw
