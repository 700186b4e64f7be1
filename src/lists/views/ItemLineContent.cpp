/*
 * Collects what an item's line shows, and carries out the click on its page number. Both go
 * through the paragraph that holds the item: of() climbs from it to the page, chapter and section
 * for the location, and showItemHolder() has the document's page controller display it. A missing
 * link on the way up leaves zeros and false flags.
 */
#include "lists/views/ItemLineContent.h"

#include "items/ItemNumbers.h"
#include "model/Chapter.h"
#include "model/FileReference.h"
#include "model/Note.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/ParagraphItem.h"
#include "model/Section.h"

#include <QFileInfo>

namespace qw {

namespace {

Paragraph *holderParagraphOf(const ParagraphItem *item)
{
    if (Paragraph *paragraph = item->paragraph())
        return paragraph;
    return item->note() ? item->note()->paragraph() : nullptr;
}

// Whether the recorded file can be reached, and its name, from what the reference holds: a path found
// before, else the recorded absolute path, else the path as last known. Reading it writes nothing.
void readFileOf(const FileReference *reference, ItemLineContent &content)
{
    // With no resolved path, an absolute location of /a/b.txt gives a reachable b.txt while that
    // file exists; once it is gone, path stays empty and the name comes from filePath(). A
    // directory does not count as reachable.
    QString path = reference->resolvedPath().value_or(QString());
    if (path.isEmpty() && QFileInfo(reference->absoluteLocation()).isFile())
        path = reference->absoluteLocation();
    content.fileIsReachable = !path.isEmpty() && QFileInfo(path).isFile();
    content.fileName = QFileInfo(path.isEmpty() ? reference->filePath() : path).fileName();
}

} // namespace

ItemLineContent ItemLineContent::of(ParagraphItem *item)
{
    ItemLineContent content;
    if (!item)
        return content;
    content.shortLegend = ItemNumbers::shortLegend(item);
    content.pageNumber = ItemNumbers::pageNumber(item);
    content.itemNumber = ItemNumbers::number(item);
    if (const Paragraph *holder = holderParagraphOf(item)) {
        content.holderID = holder->id();
        // The page is asked of the root paragraph, not of the holder itself. Each step is guarded,
        // as the chain may end at any height: a page without a chapter gives neither chapter nor
        // section.
        const Paragraph *root = holder->rootParagraph();
        const Page *page = root ? root->page() : nullptr;
        const Chapter *chapter = page ? page->chapter() : nullptr;
        const Section *section = chapter ? chapter->section() : nullptr;
        content.hasChapter = chapter != nullptr;
        content.hasSection = section != nullptr;
        content.chapterNumber = chapter ? chapter->number() : 0;
        content.sectionNumber = section ? section->number() : 0;
    }
    if (const auto *reference = dynamic_cast<const FileReference *>(item)) {
        content.isFileReference = true;
        readFileOf(reference, content);
    }
    return content;
}

void showItemHolder(ParagraphItem *item, OwningDocument *document)
{
    const Paragraph *holder = item ? holderParagraphOf(item) : nullptr;
    PageController *pageController = document ? document->pageController() : nullptr;
    if (holder && pageController)
        pageController->setDisplayedObjectID(holder->id());
}

} // namespace qw
