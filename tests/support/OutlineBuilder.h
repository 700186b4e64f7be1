#pragma once

#include "model/Chapter.h"
#include "model/DocumentModel.h"
#include "model/Note.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/store/ObjectContext.h"

#include <gtest/gtest.h>

#include <memory>

// Builders of a document outline for tests: each inserts one object with its sort number and parent, and
// leaves titles and texts to the caller.
namespace qw::test {

// Opens (or creates) the document store at `path`; fails the calling test when it cannot.
inline std::unique_ptr<ObjectContext> openTestStore(const QString &path)
{
    Result<std::unique_ptr<ObjectContext>> opened = ObjectContext::open(DocumentModel::shared(), path);
    EXPECT_TRUE(opened.ok()) << opened.error().localizedDescription.toStdString();
    return opened.ok() ? std::move(opened.value()) : nullptr;
}

inline Section *insertSection(ObjectContext &context, double sortNumber)
{
    auto *section = context.insert<Section>(EntityName::section);
    section->setSectionSortNumber(sortNumber);
    return section;
}

inline Chapter *insertChapter(ObjectContext &context, Section *section, double sortNumber)
{
    auto *chapter = context.insert<Chapter>(EntityName::chapter);
    chapter->setChapterSortNumber(sortNumber);
    chapter->setSection(section);
    return chapter;
}

inline Page *insertPage(ObjectContext &context, Chapter *chapter, double sortNumber)
{
    auto *page = context.insert<Page>(EntityName::page);
    page->setPageSortNumber(sortNumber);
    page->setChapter(chapter);
    return page;
}

inline Paragraph *insertParagraph(ObjectContext &context, Page *page, double sortNumber)
{
    auto *paragraph = context.insert<Paragraph>(EntityName::paragraph);
    paragraph->setParagraphSortNumber(sortNumber);
    paragraph->setPage(page);
    return paragraph;
}

inline Paragraph *insertSubParagraph(ObjectContext &context, Paragraph *parent, double sortNumber)
{
    auto *paragraph = context.insert<Paragraph>(EntityName::paragraph);
    paragraph->setParagraphSortNumber(sortNumber);
    paragraph->setParent(parent);
    return paragraph;
}

inline Note *insertNote(ObjectContext &context, Paragraph *paragraph)
{
    auto *note = context.insert<Note>(EntityName::note);
    note->setParagraph(paragraph);
    return note;
}

} // namespace qw::test
