#include "commands/ParagraphCommands.h"

#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/SiblingRoom.h"
#include "model/Page.h"
#include "model/Paragraph.h"

#include <QMenu>
#include <QMenuBar>

namespace qw {

namespace {

// The paragraph's siblings in order: its parent's sub-paragraphs, else its page's paragraphs.
QList<Paragraph *> sortedSiblingsOf(const Paragraph *paragraph)
{
    if (const Paragraph *parent = paragraph->parent())
        return parent->sortedChildren();
    if (const Page *page = paragraph->page())
        return page->sortedParagraphs();
    return {};
}

void renumberSiblingsOf(Paragraph *paragraph)
{
    if (Paragraph *parent = paragraph->parent())
        parent->renumberChildren();
    else if (Page *page = paragraph->page())
        page->renumberParagraphs();
}

// Makes room right after `anchor` among its siblings for a new paragraph or one moved there.
void makeRoomAfter(Paragraph *anchor)
{
    const QList<Paragraph *> siblings = sortedSiblingsOf(anchor);
    const qsizetype index = siblings.indexOf(anchor);
    const std::optional<double> next = index >= 0 && index + 1 < siblings.size()
                                           ? std::optional(siblings[index + 1]->paragraphSortNumber())
                                           : std::nullopt;
    if (!siblingroom::hasRoomBetween(anchor->paragraphSortNumber(), next))
        renumberSiblingsOf(anchor);
}

void insertParagraphAfter(Paragraph *anchor)
{
    makeRoomAfter(anchor);
    anchor->insertParagraphAfter();
}

// A new paragraph before the page's others (1.0 on an empty page, else half the first one's number).
void insertFirstParagraph(Page *page)
{
    const QList<Paragraph *> existing = page->sortedParagraphs();
    if (!existing.isEmpty() && !siblingroom::hasRoomBetween(std::nullopt, existing.constFirst()->paragraphSortNumber()))
        page->renumberParagraphs();
    const double number = existing.isEmpty() ? 1.0 : existing.constFirst()->paragraphSortNumber() * 0.5;
    if (Paragraph *made = createParagraphOnPage(page))
        made->setParagraphSortNumber(number);
    page->sendObjectWillChange();
}

// Tells the containers that a paragraph left or joined them.
void announceOwnerOf(const Paragraph *paragraph)
{
    if (Paragraph *parent = paragraph->parent())
        parent->sendObjectWillChange();
    else if (Page *page = paragraph->page())
        page->sendObjectWillChange();
}

} // namespace

ParagraphCommands::ParagraphCommands(CommandEnvironment environment, QObject *parent)
    : QObject(parent)
    , environment_(environment)
    , targets_(environment.tracker)
{
}

ParagraphCommands::~ParagraphCommands() = default;

void ParagraphCommands::registerIn(CommandRegistry &registry)
{
    const auto withTarget = CommandRegistry::enabledWhen([this] { return targets_.targetParagraph() != nullptr; });
    registry.add(commandIds::newParagraph, QStringLiteral("New Paragraph"), {},
                 CommandRegistry::enabledWhen([this] { return targets_.values().focusedPage || targets_.targetParagraph(); }),
                 [this] { newParagraph(); });
    registry.add(commandIds::newSubParagraph, QStringLiteral("New Sub-Paragraph"), {}, withTarget,
                 [this] { newSubParagraph(); });
    // On most keyboards "+" is a shifted key: the sequence without Shift matches it.
    registry.add(commandIds::moveParagraphUp, QStringLiteral("Move Up"), QKeySequence(Qt::CTRL | Qt::Key_Plus), withTarget,
                 [this] { moveParagraphUp(); });
    registry.add(commandIds::moveParagraphDown, QStringLiteral("Move Down"),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Minus), withTarget, [this] { moveParagraphDown(); });
}

void ParagraphCommands::buildMenu(QMenuBar &menuBar, CommandRegistry &registry)
{
    QMenu *menu = menuBar.addMenu(QStringLiteral("&Paragraph"));
    registry.watchMenu(menu);
    const QList<QStringList> groups{
        {commandIds::newParagraph, commandIds::newSubParagraph, commandIds::moveParagraphUp, commandIds::moveParagraphDown},
        {commandIds::newFigure, commandIds::newTable, commandIds::newMovie, commandIds::newPDF},
        {commandIds::newAnchor, commandIds::newLink},
        {commandIds::deleteFigure, commandIds::deleteTable, commandIds::deleteMovie, commandIds::deletePDF},
        {commandIds::toggleSideColumn, commandIds::deleteSideColumn, commandIds::focusParagraph},
    };
    for (const QStringList &group : groups) {
        if (!menu->actions().isEmpty())
            menu->addSeparator();
        for (const QString &id : group) {
            if (QAction *action = registry.action(id))
                menu->addAction(action);
        }
    }
}

void ParagraphCommands::newParagraph()
{
    if (Paragraph *target = targets_.targetParagraph()) {
        insertParagraphAfter(target);
        return;
    }
    Page *page = targets_.values().focusedPage;
    if (!page)
        return;
    if (!targets_.firstResponderState()) {
        if (Paragraph *last = page->lastParagraph()) {
            insertParagraphAfter(last);
            return;
        }
    }
    insertFirstParagraph(page);
}

void ParagraphCommands::newSubParagraph()
{
    if (Paragraph *target = targets_.targetParagraph())
        target->insertSubParagraph();
}

void ParagraphCommands::moveParagraphUp()
{
    Paragraph *target = targets_.targetParagraph();
    Paragraph *formerParent = target ? target->parent() : nullptr;
    if (!formerParent)
        return;
    makeRoomAfter(formerParent);
    target->moveUp();
    formerParent->sendObjectWillChange();
    announceOwnerOf(target);
}

void ParagraphCommands::moveParagraphDown()
{
    Paragraph *target = targets_.targetParagraph();
    Paragraph *previous = target ? target->previousSibling() : nullptr;
    if (!previous)
        return;
    announceOwnerOf(target);
    if (target->moveIntoParagraph(previous))
        previous->sendObjectWillChange();
}

} // namespace qw
