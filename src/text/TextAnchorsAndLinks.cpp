/*
 * Keeps the anchor and link objects of a paragraph in step with the placeholder characters that
 * stand for them in the text document. Inserting goes from object to text: the object is created
 * first, then a character carrying its id is put in at the same index. Syncing goes the other way:
 * the placeholders are read from the document, matched by id, and their locations written into the
 * objects. Work on the objects first asks paragraph() for a usable holder and gives up without
 * one, while reading placeholders needs the document alone.
 */
#include "text/TextAnchorsAndLinks.h"

#include "model/Link.h"
#include "model/LinkTarget.h"
#include "model/Paragraph.h"
#include "platform/UndoManager.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphTextMetrics.h"
#include "text/ParagraphTextSync.h"
#include "text/PlaceholderRuns.h"
#include "text/TextScaling.h"
#include "text/TypingUndo.h"

#include <QHash>
#include <QSet>
#include <QTextCursor>

#include <algorithm>

namespace qw {

namespace {

const QString newAnchorActionName = QStringLiteral("New Anchor");
const QString newLinkActionName = QStringLiteral("New Link");
const QString deleteAnchorsActionName = QStringLiteral("Delete Anchors and Links");

// Collects the runs under the key whose value parses as a UUID. A value that does not parse gives
// a null QUuid and is skipped, so such a character is neither matched to an object nor counted as
// unmatched, and syncing leaves it in the text.
std::vector<PlaceholderPosition> uuidPlaceholders(const QTextDocument &document, const char *key,
                                                  std::optional<TextRange> range)
{
    std::vector<PlaceholderPosition> positions;
    for (const PlaceholderRun &run : placeholderRuns(document, key, range))
        if (const QUuid id(run.value); !id.isNull())
            positions.push_back({id, run.location});
    return positions;
}

} // namespace

TextAnchorsAndLinks::TextAnchorsAndLinks(ParagraphTextController &text) : text_(text) {}

// The single gate for work on the objects: null for a side note, and for a paragraph that is
// absent, deleted or without a context. Callers have to test the result before using it.
Paragraph *TextAnchorsAndLinks::paragraph() const
{
    Paragraph *paragraph = text_.isNote() ? nullptr : text_.paragraph();
    return paragraph && !paragraph->isDeleted() && paragraph->context() ? paragraph : nullptr;
}

LinkTarget *TextAnchorsAndLinks::linkTarget(const QUuid &id) const
{
    if (const Paragraph *holder = paragraph())
        for (LinkTarget *anchor : holder->linkTargets())
            if (anchor->id() == id)
                return anchor;
    return nullptr;
}

Link *TextAnchorsAndLinks::link(const QUuid &id) const
{
    if (const Paragraph *holder = paragraph())
        for (Link *candidate : holder->links())
            if (candidate->id() == id)
                return candidate;
    return nullptr;
}

std::vector<PlaceholderPosition> TextAnchorsAndLinks::linkTargetAnchors(std::optional<TextRange> range) const
{
    return uuidPlaceholders(*text_.document(), PlaceholderKey::linkTarget, range);
}

std::vector<PlaceholderPosition> TextAnchorsAndLinks::linkAnchors(std::optional<TextRange> range) const
{
    return uuidPlaceholders(*text_.document(), PlaceholderKey::link, range);
}

// Puts one placeholder character at the clamped index and returns where it went. The text after it
// moves along by one position.
int TextAnchorsAndLinks::insertPlaceholder(const char *key, const QUuid &id, qint64 index)
{
    ParagraphTextDocument *document = text_.document();
    const int at = int(std::clamp<qint64>(index, 0, document->textLength()));
    // QTextCursor::charFormat describes the character before the cursor, so the placeholder takes
    // its look from the text it follows. At position 0 there is no such character, and the format
    // is built further down from the key and value alone.
    QTextCharFormat before;
    if (at > 0) {
        QTextCursor previous(document);
        previous.setPosition(at);
        before = previous.charFormat();
    }
    // Upper case without braces is only the written form: uuidPlaceholders parses the value back
    // into a QUuid, so comparing ids does not depend on letter case.
    const QString value = id.toString(QUuid::WithoutBraces).toUpper();
    QTextCharFormat format = placeholderFormat(before, key, value, text_.paragraphTextFont().family());
    if (at == 0) {
        TextAttributes only;
        only.set(QLatin1String(key), value);
        format = placeholderFormat(AttributedString::charFormatFor(only), key, value, {});
    }
    text_.typing().editAsPartOfUndoStep([&](QTextCursor &cursor) {
        cursor.setPosition(at);
        cursor.insertText(QString(QChar(QChar::ObjectReplacementCharacter)), format);
    });
    return at;
}

LinkTarget *TextAnchorsAndLinks::insertLinkTarget(qint64 index, const QString &name)
{
    Paragraph *holder = paragraph();
    if (!holder)
        return nullptr;
    // Stays open until the function returns, so creating the object and inserting its character
    // fall into the same step.
    const NamedUndoStep step(text_.undoManager(), newAnchorActionName);
    // Clamped before the object is created, so that object and placeholder get the same index:
    // asking for 50 in a text of 20 characters gives 20 for both.
    const qint64 at = std::clamp<qint64>(index, 0, text_.document()->textLength());
    LinkTarget *anchor = createLinkTarget(holder, at, name);
    if (anchor)
        insertPlaceholder(PlaceholderKey::linkTarget, anchor->id(), at);
    return anchor;
}

Link *TextAnchorsAndLinks::insertLink(qint64 index, LinkTarget *target)
{
    // A missing or deleted target is refused before the undo step opens, so a refused call changes
    // nothing.
    Paragraph *holder = paragraph();
    if (!holder || !target || target->isDeleted())
        return nullptr;
    const NamedUndoStep step(text_.undoManager(), newLinkActionName);
    const qint64 at = std::clamp<qint64>(index, 0, text_.document()->textLength());
    Link *created = createLink(holder, at, target);
    if (created)
        insertPlaceholder(PlaceholderKey::link, created->id(), at);
    return created;
}

// Splits the placeholders in two: the first one for each known id goes into firstIndexes, the rest
// are returned. With A known and A at 2, B at 5 and A at 9, firstIndexes gets A at 2 and the
// result is 5 and 9. The outcome relies on found being in text order.
std::vector<int> TextAnchorsAndLinks::unmatchedPlaceholders(const std::vector<PlaceholderPosition> &found,
                                                            const QList<QUuid> &known,
                                                            QHash<QUuid, qint64> &firstIndexes) const
{
    std::vector<int> unmatched;
    for (const PlaceholderPosition &placeholder : found) {
        // The earlier of two placeholders naming the same object keeps it.
        if (known.contains(placeholder.id) && !firstIndexes.contains(placeholder.id))
            firstIndexes.insert(placeholder.id, placeholder.location);
        else
            unmatched.push_back(placeholder.location);
    }
    return unmatched;
}

void TextAnchorsAndLinks::syncAnchorsAndLinks()
{
    Paragraph *holder = paragraph();
    if (!holder)
        return;
    QList<QUuid> anchorIds;
    for (const LinkTarget *anchor : holder->linkTargets())
        anchorIds.append(anchor->id());
    QList<QUuid> linkIds;
    for (const Link *each : holder->links())
        linkIds.append(each->id());

    // Filled by both passes below, for anchors and links together. An id still absent afterwards
    // belongs to an object whose placeholder is gone.
    QHash<QUuid, qint64> indexes;
    // A kind the paragraph has none of keeps its placeholders (they may name objects yet to come back).
    auto strip = [this](std::vector<int> positions) {
        // Removed from the back, because each removal shifts what follows: with 3 and 7, taking
        // out 3 first would move the other placeholder to 6 and the cursor would delete the wrong
        // character.
        std::sort(positions.rbegin(), positions.rend());
        text_.sync().editShownTextOnly([&positions](QTextCursor &cursor) {
            for (int position : positions) {
                cursor.setPosition(position);
                cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            }
        });
    };
    if (!anchorIds.isEmpty())
        strip(unmatchedPlaceholders(linkTargetAnchors(), anchorIds, indexes));
    if (!linkIds.isEmpty())
        strip(unmatchedPlaceholders(linkAnchors(), linkIds, indexes));

    // One missing id of either kind is enough. A paragraph with links but no link placeholder left
    // in its text counts as deleting all of them.
    const bool deletes = std::any_of(anchorIds.cbegin(), anchorIds.cend(), [&](const QUuid &id) { return !indexes.contains(id); })
                         || std::any_of(linkIds.cbegin(), linkIds.cend(), [&](const QUuid &id) { return !indexes.contains(id); });
    UndoManager *manager = text_.undoManager();
    if (deletes) {
        // The deletions are a step of their own, never part of whatever the user does next.
        const NamedUndoStep step(manager, deleteAnchorsActionName);
        holder->syncLinkTargetsAndLinks(indexes);
    } else {
        // Only positions change: bookkeeping, no undo step.
        const UndoRegistrationDisabler bookkeeping(manager);
        holder->syncLinkTargetsAndLinks(indexes);
    }
}

void TextAnchorsAndLinks::syncPositions()
{
    Paragraph *holder = paragraph();
    if (!holder)
        return;
    const QList<LinkTarget *> anchors = holder->linkTargets();
    const QList<Link *> links = holder->links();
    if (anchors.isEmpty() && links.isEmpty())
        return;
    // Holds until the function returns, so it covers the writes for anchors and links alike.
    const UndoRegistrationDisabler bookkeeping(text_.undoManager());
    // The first placeholder naming an object is its place.
    auto follow = [](const std::vector<PlaceholderPosition> &placeholders, const auto &objects) {
        QSet<QUuid> placed;
        for (const PlaceholderPosition &placeholder : placeholders) {
            if (placed.contains(placeholder.id))
                continue;
            placed.insert(placeholder.id);
            // Writes only an index that differs, so objects already in place are not touched. A
            // placeholder whose id matches no object changes nothing here and stays in the text.
            for (auto *object : objects)
                if (object->id() == placeholder.id && object->characterIndex() != placeholder.location)
                    object->setCharacterIndex(placeholder.location);
        }
    };
    if (!anchors.isEmpty())
        follow(linkTargetAnchors(), anchors);
    if (!links.isEmpty())
        follow(linkAnchors(), links);
}

double TextAnchorsAndLinks::relativeLinePosition(const LinkTarget &anchor) const
{
    // The stored index can lie past the end of a text that has become shorter, so it is clamped:
    // 120 in a text of 100 characters asks for the line at 100. The range is empty because only
    // the place matters.
    const qint64 index = anchor.characterIndex();
    return text_.metrics().relativeLinePosition(TextRange{int(std::clamp<qint64>(index, 0, text_.document()->textLength())), 0});
}

} // namespace qw
