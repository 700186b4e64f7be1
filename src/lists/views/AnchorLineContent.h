#pragma once

#include <QFont>
#include <QString>

namespace qw {

class LinkTarget;
class OwningDocument;

// What the line of an anchor on the list of anchors shows, read from the anchor and the document's
// settings at a scale factor: the texts of its parts and their fonts. A line compares what it read last
// with what it reads now and lays itself out again only when something changed.
struct AnchorLineContent
{
    // "2.", "3." and "4": the section and chapter numbers and the anchor's number in the list. A missing
    // section or chapter reads 0 and is not drawn, keeping its room; without a chapter the anchor's
    // number is not drawn either.
    QString section;
    QString chapter;
    QString number;
    bool hasSection = false;
    bool hasChapter = false;
    QString name;
    // The excerpt as the line's excerpt column can show it.
    QString excerpt;
    QString pageNumber;
    // The paragraph title font at the scale, upright: location, separator, colon and page number.
    QFont lineFont;
    QFont nameFont;
    QFont excerptFont;

    static constexpr double namePointSize = 11;
    static constexpr double excerptPointSize = 10;
    static constexpr int excerptMaximumWidth = 300;

    // The separator " - " stands when the anchor lies in a section or a chapter.
    bool hasSeparator() const { return hasSection || hasChapter; }
    QString locationText() const;

    static AnchorLineContent of(const LinkTarget &anchor, const OwningDocument *document, double scaleFactor);

    bool operator==(const AnchorLineContent &) const = default;
};

} // namespace qw
