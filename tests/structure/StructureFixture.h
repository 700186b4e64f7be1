/*
 * Gives outline tests a live document and short ways to fill it with titled objects. Tests first
 * build their chapters, pages and paragraphs, then call startRecording, and only then make the
 * change whose undo behaviour they check.
 */
#pragma once

#include "support/OutlineBuilder.h"
#include "window/WindowTestSupport.h"

#include <QStringList>

// A window document (registered, with an undo manager) and builders of titled outline objects in it.
class StructureDocumentTest : public WindowDocumentTest
{
protected:
    qw::ObjectContext &context() const { return *document->objectContext(); }

    qw::Chapter *chapterNamed(qw::Section *section, const QString &title, double sortNumber)
    {
        qw::Chapter *chapter = qw::test::insertChapter(context(), section, sortNumber);
        chapter->setTitle(title);
        return chapter;
    }
    qw::Page *pageNamed(qw::Chapter *chapter, const QString &title, double sortNumber)
    {
        qw::Page *page = qw::test::insertPage(context(), chapter, sortNumber);
        page->setTitle(title);
        return page;
    }
    qw::Paragraph *paragraphNamed(qw::Page *page, const QString &title, double sortNumber)
    {
        qw::Paragraph *paragraph = qw::test::insertParagraph(context(), page, sortNumber);
        paragraph->setTitle(title);
        return paragraph;
    }
    qw::Paragraph *subParagraphNamed(qw::Paragraph *parent, const QString &title, double sortNumber)
    {
        qw::Paragraph *paragraph = qw::test::insertSubParagraph(context(), parent, sortNumber);
        paragraph->setTitle(title);
        return paragraph;
    }

    // Ends the building: what follows starts with an empty undo history.
    void startRecording()
    {
        // The order matters: pending changes are processed and queued work is run first, and the
        // history is emptied last, so that anything those two steps register for undo is cleared
        // as well.
        context().processPendingChanges();
        qw::test::drainMainQueue();
        undoManager.removeAllActions();
    }

    // Works for each outline type with a title and keeps the order of the list, so comparing the
    // result checks order as well as content.
    template<typename T>
    static QStringList titles(const QList<T *> &objects)
    {
        QStringList result;
        for (const T *object : objects)
            result << object->title();
        return result;
    }
};
