/*
 * Assembles the rich text of captions and attachment lines by appending runs that each carry one
 * attribute set, with a null `defaults` accepted wherever a font is chosen.
 */
#include "items/ItemCaption.h"

#include "items/ItemNumbers.h"
#include "model/ParagraphItem.h"
#include "model/settings/ApplicationDefaults.h"
#include "model/settings/DocumentDefaults.h"

namespace qw {

namespace {

TextAttributes fontAttributes(const Font &font)
{
    TextAttributes attributes;
    attributes.set(QString::fromLatin1(TextAttributeKey::font), font);
    return attributes;
}

} // namespace

Font ItemCaption::legendFont(const DocumentDefaults *defaults)
{
    return defaults ? defaults->legendTextFont() : ApplicationDefaults::shared().legendTextFont();
}

Font ItemCaption::tableFieldFont(const DocumentDefaults *defaults)
{
    return defaults ? defaults->tableFieldTextFont() : ApplicationDefaults::shared().tableFieldTextFont();
}

// `item` must not be null, since its legend is read directly. The label brings its own spacing:
// "Figure " with number 3 gives "Figure 3: ". An item that ItemNumbers cannot place shows the
// number 0.
AttributedString ItemCaption::caption(const QString &label, const ParagraphItem *item, const DocumentDefaults *defaults)
{
    const Font font = legendFont(defaults);
    AttributedString text(label + QString::number(ItemNumbers::number(item)) + QStringLiteral(": "),
                          fontAttributes(font.bold()));
    text.append(AttributedString(item->legend(), fontAttributes(font)));
    return text;
}

AttributedString ItemCaption::attachmentLine(const TextAttachment &attachment)
{
    TextAttributes attributes;
    attributes.set(QString::fromLatin1(TextAttributeKey::attachment), attachment);
    AttributedString line(QStringLiteral("\r"));
    // The attachment attribute sits on this one character alone; the carriage returns around it
    // carry no attributes.
    line.append(AttributedString(QString(QChar(0xFFFC)), attributes));
    line.append(AttributedString(QStringLiteral("\r")));
    return line;
}

} // namespace qw
