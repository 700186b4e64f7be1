#pragma once

#include <QList>

namespace qw {

class Chapter;
class ModelObject;
class Page;
class PageController;
class Paragraph;
class Section;

// Deletes parts of the outline (a section, chapters, pages or paragraphs) with everything inside them,
// as one undo step named "Delete Section", "Delete Chapters", "Delete Pages" or "Delete Paragraphs",
// done at once.
//
// The files of the figures, movies and PDF objects inside (side notes and sub-paragraphs at any depth
// included) go aside into "DeletedResources" within the same step, so one Undo brings back the objects
// and then their files, each under its former name or, when another item's file took that name
// meanwhile, the next free one; Redo deletes both again, and a later Undo restores them again. The
// containers that list the deleted objects hear it from the store, as their children leave and come
// back, and the table of contents from the outline's change.
//
// When the window shows a deleted object or one inside it, it first moves to a neighbour of the same
// level that stays (the next, else the previous), else to the container, else to the table of contents.
//
// All targets must belong to one object context; objects of another context, and objects inside
// another target, are left to the cascade of the others.
class StructureDeletion
{
public:
    static void deleteSection(Section *section, PageController *pageController);
    static void deleteChapters(const QList<Chapter *> &chapters, PageController *pageController);
    static void deletePages(const QList<Page *> &pages, PageController *pageController);
    static void deleteParagraphs(const QList<Paragraph *> &paragraphs, PageController *pageController);

private:
    static void perform(const QList<ModelObject *> &targets, const QString &actionName, PageController *pageController);
};

} // namespace qw
