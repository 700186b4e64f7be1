/*
 * Builds one attributed string for export from a paragraph and all its sub-paragraphs. paragraph()
 * starts the walk, appendParagraph visits the tree in reading order, and appendOne writes the
 * title, the text and the note of one paragraph. Text and note both pass through body, which
 * indents them by level and then inserts what the supplied renderer gives for the embedded items.
 * The model is only read; the changes are made to copies.
 */
#include "model/ParagraphExportText.h"

#include "model/Note.h"
#include "model/Paragraph.h"
#include "model/ParagraphItem.h"
#include "model/settings/DocumentDefaults.h"

#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace qw {

namespace {

// Ends the title, so that it forms a text paragraph of its own and its style does not run into the
// text below.
const QString paragraphTerminator = QStringLiteral("\r");

// Every item the text of a paragraph or note embeds.
QList<ParagraphItem *> itemsOf(const ManagedObject *holder)
{
    // The items come grouped by kind, not by their place in the text; body sorts them before
    // inserting.
    QList<ParagraphItem *> items;
    for (ParagraphItemKind kind : ParagraphItem::allKinds())
        items.append(holder->relatedObjects<ParagraphItem>(ParagraphItem::itemSetName(kind)));
    return items;
}

} // namespace

// The renderer may be empty, in which case body inserts no items. The export flag is not evaluated
// here, just handed on to the renderer.
ParagraphExportText::ParagraphExportText(bool exportFlag, const ParagraphStyle &paragraphStyle,
                                         const DocumentDefaults &defaults, ItemExportRenderer renderItem)
    : exportFlag_(exportFlag),
      baseStyle_(paragraphStyle),
      defaults_(defaults),
      renderItem_(std::move(renderItem)),
      indent_(defaults.paragraphIndent())
{
}

QString ParagraphExportText::noteSeparator()
{
    return QStringLiteral("\r\r") + QString(36, QLatin1Char('-')) + QStringLiteral("\r\r");
}

// Sets both indents to the same value, so first and wrapped lines align. They replace the style's
// own indents: at level 2 with a step of 20 both become 40, even if the head indent was 10 before.
ParagraphStyle ParagraphExportText::indentedStyle(const ParagraphStyle &style, double indent)
{
    ParagraphStyle indented = style;
    indented.firstLineHeadIndent = indent;
    indented.headIndent = indent;
    return indented;
}

AttributedString ParagraphExportText::paragraph(const Paragraph *paragraph) const
{
    AttributedString target;
    // The starting paragraph counts as level 0 however deep it stands in the document, so an
    // exported sub-paragraph begins without indent.
    appendParagraph(paragraph, 0, defaults_.paragraphTitleFont(), target);
    return target;
}

void ParagraphExportText::appendParagraph(const Paragraph *paragraph, qint64 level, const Font &titleFont,
                                          AttributedString &target) const
{
    // Depth first without recursion: a tree of any depth, and a circle in a damaged store, end cleanly.
    std::vector<std::pair<const Paragraph *, qint64>> pending{{paragraph, level}};
    QSet<const Paragraph *> written;
    while (!pending.empty()) {
        // A copy, not a reference, because pop_back removes the entry right after.
        const auto [next, nextLevel] = pending.back();
        pending.pop_back();
        if (!next || written.contains(next))
            continue;
        written.insert(next);
        appendOne(next, nextLevel, titleFont, target);
        // Pushed in reverse so that the first child is popped first. For children A and B, B goes
        // in before A, and all of A's descendants are written before B.
        const QList<Paragraph *> children = next->sortedChildren();
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            pending.emplace_back(*child, nextLevel + 1);
    }
}

void ParagraphExportText::appendOne(const Paragraph *paragraph, qint64 level, const Font &titleFont,
                                    AttributedString &target) const
{
    const ParagraphStyle titleStyle = indentedStyle(baseStyle_, double(level) * indent_);
    target.append(AttributedString(paragraph->title() + paragraphTerminator,
                                   TextAttributes::withFontAndStyle(titleFont, titleStyle)));

    const std::optional<AttributedString> text = paragraph->text();
    // Without a text the paragraph exports its title alone; its note is left out too.
    if (!text)
        return;
    AttributedString exported = body(*text, itemsOf(paragraph), level);
    if (const Note *note = paragraph->note()) {
        // The "this->" is needed because the local variable hides the method of the same name.
        const AttributedString noteText = this->note(note, level);
        if (!noteText.isEmpty()) {
            exported.append(AttributedString(noteSeparator()));
            exported.append(noteText);
        }
    }
    target.append(exported);
    // Ends the text and leaves an empty line before the next title.
    target.append(AttributedString(QStringLiteral("\r\r")));
}

AttributedString ParagraphExportText::note(const Note *note, qint64 level) const
{
    const std::optional<AttributedString> text = note->text();
    if (!text)
        return {};
    return body(*text, itemsOf(note), level);
}

AttributedString ParagraphExportText::body(const AttributedString &text, const QList<ParagraphItem *> &items,
                                           qint64 level) const
{
    AttributedString exported = text;
    exported.fixParagraphStyles(exported.wholeRange());
    const double indent = double(level) * indent_;
    const QString styleKey = QString::fromLatin1(TextAttributeKey::paragraphStyle);
    for (const AttributedString::AttributeRun &run : exported.runsOf(styleKey)) {
        const ParagraphStyle *style = run.value ? std::get_if<ParagraphStyle>(&*run.value) : nullptr;
        // A paragraph without a style is laid out in the default one; it is indented all the same.
        exported.addAttribute(styleKey, indentedStyle(style ? *style : ParagraphStyle::defaultStyle(), indent), run.range);
    }

    QList<ParagraphItem *> placed;
    for (ParagraphItem *item : items) {
        // An index equal to the length is valid and puts the item at the end: for 5 characters, 0
        // to 5 are accepted, while -1 and 6 are dropped.
        if (item && !item->isDeleted() && item->characterIndex() >= 0 && item->characterIndex() <= text.length())
            placed.append(item);
    }
    // From the largest index down, so the indexes of the items still to come stay valid.
    std::stable_sort(placed.begin(), placed.end(), [](const ParagraphItem *a, const ParagraphItem *b) {
        // With items at 3 and 8, the one at 8 goes in first; the other order would shift its place
        // by the length of the first rendering. Of two items with the same index, the later in the
        // list ends up in front.
        return a->characterIndex() > b->characterIndex();
    });
    if (!renderItem_)
        return exported;
    for (ParagraphItem *item : std::as_const(placed)) {
        // An item without a rendering is skipped. The rendering is inserted before the character
        // at that index, which stays, and since the indenting is already done it keeps its own
        // styles.
        if (const std::optional<AttributedString> rendering = renderItem_(item, exportFlag_, defaults_))
            exported.insert(int(item->characterIndex()), *rendering);
    }
    return exported;
}

} // namespace qw
