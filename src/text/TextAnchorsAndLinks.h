#pragma once

#include "platform/text/TextRange.h"
#include "text/ParagraphItemHosting.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace qw {

class Link;
class LinkTarget;
class Paragraph;
class ParagraphTextController;

// The anchors and links of a paragraph's text: each is one U+FFFC placeholder carrying the object's UUID
// under "LinkTarget" or "Link". Side notes hold none: every operation does nothing for a note's text.
//
// Inserting an anchor or link and its placeholder is one undo step ("New Anchor", "New Link"), so undo
// takes both away. When the view goes, syncAnchorsAndLinks writes the placeholders' positions into the
// objects (no undo step of their own) and deletes the objects whose placeholder is gone as one undo step
// "Delete Anchors and Links"; placeholders naming no object of the paragraph (or naming one a second time)
// are removed from the shown text only.
class TextAnchorsAndLinks
{
public:
    explicit TextAnchorsAndLinks(ParagraphTextController &text);

    // The paragraph's own anchor or link with that id.
    LinkTarget *linkTarget(const QUuid &id) const;
    Link *link(const QUuid &id) const;

    // The placeholders in text order (in the range, or the whole text).
    std::vector<PlaceholderPosition> linkTargetAnchors(std::optional<TextRange> range = std::nullopt) const;
    std::vector<PlaceholderPosition> linkAnchors(std::optional<TextRange> range = std::nullopt) const;

    // A new anchor or link of the paragraph at the index (clamped into the text) with its placeholder; null
    // for a side note or a paragraph in no store.
    LinkTarget *insertLinkTarget(qint64 index, const QString &name);
    Link *insertLink(qint64 index, LinkTarget *target);

    void syncAnchorsAndLinks();
    // Writes the position of each anchor's and link's placeholder into it, deleting nothing (the text's
    // write-back does, with every text it writes; no undo step of its own).
    void syncPositions();

    // How far down the text the anchor's line lies (see ParagraphTextController::relativeLinePosition).
    double relativeLinePosition(const LinkTarget &anchor) const;

private:
    Paragraph *paragraph() const;
    int insertPlaceholder(const char *key, const QUuid &id, qint64 index);
    // The placeholders of the key whose object is unknown or already named earlier: positions to strip.
    std::vector<int> unmatchedPlaceholders(const std::vector<PlaceholderPosition> &found,
                                           const QList<QUuid> &known, QHash<QUuid, qint64> &firstIndexes) const;

    ParagraphTextController &text_;
};

} // namespace qw
