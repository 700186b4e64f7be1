#pragma once

#include "platform/text/DisplayableID.h"

#include <QString>

#include <optional>

namespace qw {

class FileReference;
class OwningDocument;
class ParagraphItem;

// What the line of a paragraph item on a list page shows, read from the item without changing anything
// (a file reference's recorded paths are only looked at, never renewed).
//
// The location reads "section.chapter.item"; a part whose link is missing reads 0 and is drawn
// transparent (keeping its room): the section number without a section, the chapter and item numbers and
// the dash without a chapter.
struct ItemLineContent
{
    qint64 sectionNumber = 0;
    qint64 chapterNumber = 0;
    qint64 itemNumber = 0;
    bool hasSection = false;
    bool hasChapter = false;
    QString shortLegend;
    qint64 pageNumber = 0;
    // The paragraph that holds the item (the note's paragraph for an item in a side note).
    std::optional<DisplayableID> holderID;

    // File references only.
    bool isFileReference = false;
    QString fileName;
    bool fileIsReachable = false;

    static ItemLineContent of(ParagraphItem *item);
};

// The page-number link of an item line: displays the paragraph that holds the item. Nothing without a
// holder, a document or its page controller.
void showItemHolder(ParagraphItem *item, OwningDocument *document);

} // namespace qw
