#pragma once

#include "ModelFixture.h"

#include "support/ChangeRecorder.h"
#include "support/TestSettings.h"

#include <QStringList>

#include <memory>

namespace qw::test {

// The open document of ModelFixture with application defaults of its own (a preferences file in the
// temporary folder, so tests never read the user's), optional document settings, and helpers that write
// and read an outline as text.
class DocumentFixture : public ModelFixture
{
protected:
    // Gives the document its settings row (seeded from the application defaults).
    DocumentDefaults &useDocumentSettings()
    {
        settings = attachDocumentSettings(*document, applicationDefaults.get());
        return *settings;
    }

    // A page (in a section and chapter of its own unless one is given) holding the paragraphs that
    // `outline` describes: titles separated by spaces, sub-paragraphs in parentheses after their parent,
    // e.g. "A(A1 A2) B". Siblings get the sort numbers 1.0, 2.0, ... in the order written.
    Page *pageWithOutline(const QString &outline, Chapter *chapter = nullptr)
    {
        if (!chapter)
            chapter = makeChapter(makeSection(double(document->sortedSections().size() + 1)), 1.0);
        Page *page = makePage(chapter, double(chapter->pages().size() + 1));
        qsizetype position = 0;
        addParagraphs(outline, position, page, nullptr);
        return page;
    }

    // The page's paragraphs as "title:sortNumber", sub-paragraphs in parentheses, in sorted order.
    static QString outlineOf(const Page *page) { return describe(page->sortedParagraphs()); }

    Paragraph *paragraphTitled(const QString &title) const
    {
        Result<QList<Paragraph *>> found =
            context->fetch<Paragraph>(Paragraph::fetchRequest().whereEqual(QStringLiteral("title"), title));
        return found && found->size() == 1 ? found->constFirst() : nullptr;
    }

    TestApplicationDefaults applicationDefaults{folder.filePath(QStringLiteral("preferences.ini"))};
    std::unique_ptr<DocumentDefaults> settings;

private:
    void addParagraphs(const QString &outline, qsizetype &position, Page *page, Paragraph *parent)
    {
        double sortNumber = 1.0;
        Paragraph *last = nullptr;
        QString title;
        auto flush = [&] {
            if (title.isEmpty())
                return;
            last = context->insert<Paragraph>(EntityName::paragraph);
            last->setTitle(title);
            last->setParagraphSortNumber(sortNumber);
            sortNumber += 1.0;
            if (parent)
                last->setParent(parent);
            else
                last->setPage(page);
            title.clear();
        };
        while (position < outline.size()) {
            const QChar next = outline.at(position++);
            if (next == QLatin1Char('(')) {
                flush();
                addParagraphs(outline, position, page, last);
            } else if (next == QLatin1Char(')')) {
                break;
            } else if (next == QLatin1Char(' ')) {
                flush();
            } else {
                title.append(next);
            }
        }
        flush();
    }

    static QString describe(const QList<Paragraph *> &paragraphs)
    {
        QStringList parts;
        for (const Paragraph *paragraph : paragraphs) {
            QString part = paragraph->title() + QLatin1Char(':') + QString::number(paragraph->paragraphSortNumber());
            if (!paragraph->children().isEmpty())
                part += QLatin1Char('(') + describe(paragraph->sortedChildren()) + QLatin1Char(')');
            parts.append(part);
        }
        return parts.join(QLatin1Char(' '));
    }
};

} // namespace qw::test
