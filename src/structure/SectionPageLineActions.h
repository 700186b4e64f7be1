#pragma once

#include "app/PrintEnvironment.h"
#include "model/Chapter.h"
#include "model/Page.h"
#include "window/Binding.h"
#include "window/SectionViewState.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

namespace qw {

// What the lines of a section page (and the table of contents' section lines) run.

// Opens (closes) every page of a chapter that is closed (open) in the state, announcing the state's
// change once for each page whose flag changed; an empty list changes and announces nothing. Every page
// counts the same, whether or not it has been read from the store yet.
void setPagesOfChapterOpen(const QList<Page *> &pages, SectionViewState &state, bool open);
void openPagesOfChapter(const QList<Page *> &pages, SectionViewState &state);
void closePagesOfChapter(const QList<Page *> &pages, SectionViewState &state);

// "Hide" on a chapter line and "Show Higher Level" on a page line of a hidden chapter: each one undo
// step of that name, changing only the chapter's hidden flag. Nothing for a chapter already so.
void hideChapter(Chapter *chapter);
void showHigherLevel(Chapter *chapter);
inline const QString hideChapterActionName = QStringLiteral("Hide");
inline const QString showHigherLevelActionName = QStringLiteral("Show Higher Level");

// The section page's disappear action: the state writes its record into the window.
void storeSectionViewStateOnDisappear(SectionViewState &state);

// The factor of the section page header's font: the print scale while printing, else 1.
double sectionPageHeaderPrintScale(const PrintEnvironment &print);

// A title of a section, chapter, page or paragraph, read as "" when absent and written as typed (an
// emptied field stores "", never an absent title).
template<typename T>
Binding<QString> titleBinding(T *object)
{
    return Binding<QString>([object] { return object ? object->title() : QString(); },
                            [object](const QString &title) {
                                if (object && object->title() != title)
                                    object->setTitle(title);
                            });
}

// The section view's selected pages; writing replaces the set and announces nothing.
Binding<QSet<Page *>> selectedPagesBinding(SectionViewState *state);

} // namespace qw
