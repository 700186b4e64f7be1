/*
 * Carries link target anchors through the clipboard as a small JSON list of ids and offsets.
 * write() computes offsets that ignore placeholders, because the pasted text arrives without them.
 * restore() reads the list back, skips anchors that are unknown or still have a placeholder, and
 * inserts the others into the text just pasted. It then updates each restored anchor's paragraph
 * and character index to match.
 */
#include "text/MovedAnchors.h"

#include "model/LinkTarget.h"
#include "model/OwningDocument.h"
#include "model/Paragraph.h"
#include "platform/store/ObjectContext.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/PlaceholderRuns.h"
#include "text/TextAnchorsAndLinks.h"
#include "text/TextScaling.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTextCursor>
#include <QUuid>

namespace qw {

namespace {

struct MovedAnchor
{
    QUuid id;
    int offset = 0; // among the pasted characters, placeholders not counted
};

// All or nothing: a single entry with a bad id or offset discards the whole list, so a malformed
// list never restores some of its anchors.
std::vector<MovedAnchor> readMovedAnchors(const QMimeData &data)
{
    const QByteArray bytes = data.data(MovedAnchors::mimeType);
    // Checked before parsing, to bound the work. An entry as write() makes it takes 56 bytes plus
    // the digits of its offset, so 100 bytes for each of the 1000 entries is enough.
    if (bytes.isEmpty() || bytes.size() > MovedAnchors::maximumEntries * 100)
        return {};
    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    if (!json.isArray() || json.array().size() > MovedAnchors::maximumEntries)
        return {};
    std::vector<MovedAnchor> anchors;
    for (const QJsonValue &entry : json.array()) {
        const QUuid id(entry.toObject().value(QStringLiteral("id")).toString());
        // A missing or non-integer offset becomes -1 and is rejected below.
        const int offset = entry.toObject().value(QStringLiteral("offset")).toInt(-1);
        if (id.isNull() || offset < 0)
            return {};
        anchors.push_back({id, offset});
    }
    return anchors;
}

bool textHoldsAnchor(const AttributedString &text, const QUuid &id)
{
    // Run by run: reading the attributes at each placeholder would walk the runs from the start each time.
    const QStringView characters(text.string());
    for (const auto &[range, attributes] : text.runs()) {
        // The attribute alone is not enough; the run must also contain the placeholder character.
        // A run without the attribute yields a null id, which cannot match because
        // readMovedAnchors() rejects null ids.
        if (QUuid(attributes.stringValue(QLatin1String(PlaceholderKey::linkTarget)).value_or(QString())) == id
            && characters.mid(range.location, range.length).contains(QChar::ObjectReplacementCharacter))
            return true;
    }
    return false;
}

bool shownTextHoldsAnchor(const ParagraphTextController &text, const QUuid &id)
{
    const std::vector<PlaceholderPosition> shown = text.anchorsAndLinks().linkTargetAnchors();
    return std::any_of(shown.cbegin(), shown.cend(), [&](const PlaceholderPosition &p) { return p.id == id; });
}

// A failed fetch counts as an anchor not found, so restore() just skips that entry.
LinkTarget *documentAnchor(ObjectContext &context, const QUuid &id)
{
    const Result<QList<LinkTarget *>> anchors = context.fetch<LinkTarget>(LinkTarget::fetchRequest());
    if (!anchors)
        return nullptr;
    for (LinkTarget *anchor : *anchors)
        if (anchor->id() == id && !anchor->isDeleted())
            return anchor;
    return nullptr;
}

} // namespace

void MovedAnchors::write(const ParagraphTextController &text, TextRange selection, QMimeData &data)
{
    const std::vector<PlaceholderPosition> anchors = text.anchorsAndLinks().linkTargetAnchors(selection);
    if (anchors.empty())
        return;
    // All three kinds are collected, since each placeholder character before an anchor shifts it
    // in the document but not in the pasted text.
    std::vector<PlaceholderPosition> placeholders;
    for (const char *key : {PlaceholderKey::paragraphItem, PlaceholderKey::linkTarget, PlaceholderKey::link})
        for (const PlaceholderRun &run : placeholderRuns(*text.document(), key, selection))
            placeholders.push_back({{}, run.location});
    QJsonArray entries;
    for (const PlaceholderPosition &anchor : anchors) {
        const auto before = std::count_if(placeholders.cbegin(), placeholders.cend(), [&](const PlaceholderPosition &p) {
            return p.location < anchor.location;
        });
        // With a selection from 10, an item placeholder at 12 and the anchor at 17, the offset is
        // 17 - 10 - 1 = 6.
        entries.append(QJsonObject{{QStringLiteral("id"), anchor.id.toString(QUuid::WithoutBraces)},
                                   {QStringLiteral("offset"), int(anchor.location - selection.location - before)}});
    }
    data.setData(mimeType, QJsonDocument(entries).toJson(QJsonDocument::Compact));
}

void MovedAnchors::restore(ParagraphTextController &text, const QMimeData &data, int pasteStart, int pasteEnd,
                           QTextCursor &cursor)
{
    // A note has no receiving paragraph here, so pasting into one restores no anchors.
    Paragraph *receiver = text.isNote() ? nullptr : text.paragraph();
    OwningDocument *document = text.owningDocument();
    ObjectContext *context = receiver ? receiver->context() : nullptr;
    if (!receiver || !document || !context)
        return;
    int inserted = 0;
    for (const MovedAnchor &moved : readMovedAnchors(data)) {
        LinkTarget *anchor = documentAnchor(*context, moved.id);
        if (!anchor)
            continue;
        // Copied, not cut: the anchor still has its placeholder (in this text, or in its paragraph's).
        Paragraph *owner = anchor->paragraph();
        // The receiver is checked in its live text, which includes placeholders inserted earlier
        // in this loop, so an id listed twice is restored once. Another paragraph is checked in
        // its stored text.
        if (owner == receiver ? shownTextHoldsAnchor(text, moved.id)
                              : owner && textHoldsAnchor(owner->text().value_or(AttributedString()), moved.id))
            continue;
        // Each placeholder already put back moves later places by one, which relies on entries in
        // text order. With a paste from 20 to 26 and offsets 2 and 5, the placeholders go to 22
        // and then 26. The upper bound keeps an offset that is too large at the end of the pasted
        // text.
        const int at = std::min(pasteStart + moved.offset + inserted, pasteEnd + inserted);
        QTextCharFormat before;
        // The character before the place supplies the format to build on; at the start of the text
        // there is none, so the format stays empty.
        if (at > 0) {
            cursor.setPosition(at);
            before = cursor.charFormat();
        }
        const QString value = moved.id.toString(QUuid::WithoutBraces).toUpper();
        cursor.setPosition(at);
        cursor.insertText(QString(QChar(QChar::ObjectReplacementCharacter)),
                          placeholderFormat(before, PlaceholderKey::linkTarget, value, text.paragraphTextFont().family()));
        if (owner != receiver)
            anchor->setParagraph(receiver);
        anchor->setCharacterIndex(at);
        ++inserted;
    }
}

} // namespace qw
