/*
 * Keeps a column of item lines in step with the list by handing a LazyLineStack the keys in list
 * order and a function that makes the line for a key. reload() does this each time, then has the
 * lines that were there before and still belong read their items again.
 */
#include "lists/views/ItemLineList.h"

#include "lists/ListOfParagraphItemsObject.h"

#include <QVBoxLayout>

namespace qw {

namespace {

// The order, the lookup by key and the check for kept lines must agree on the key, so they take it
// from here; it tells items apart by id alone.
DisplayableID lineKeyOf(const ParagraphItem *item)
{
    return DisplayableID(item->id(), DisplayableType::none);
}

} // namespace

ItemLineList::ItemLineList(ListOfParagraphItemsObject &list, ListLineEnv env, int spacing, QWidget *parent)
    : QWidget(parent), list_(list), env_(std::move(env)), lines_(new LazyLineStack(this, linesBeforePlacing))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(lines_);
    column->addStretch(1);
    lines_->setSpacing(spacing);
    reload();
}

void ItemLineList::reload()
{
    const QList<ParagraphItem *> items = list_.items();
    QHash<DisplayableID, ParagraphItem *> byKey;
    QList<DisplayableID> order;
    order.reserve(items.size());
    for (ParagraphItem *item : items) {
        order.append(lineKeyOf(item));
        byKey.insert(order.constLast(), item);
    }
    // Lines made before are read again; the ones made now read their item as they are made.
    const QList<ItemLine *> kept = lines();
    const ListLineEnv env = env_;
    // The function holds copies of byKey and env, as the stack may call it after reload() has
    // returned, when a line comes near the view.
    lines_->setLines(order, [byKey, env, this](const DisplayableID &key) -> QWidget * {
        auto *line = new ItemLine(byKey.value(key), env, this);
        line->reload();
        return line;
    });
    for (ItemLine *line : kept) {
        if (line->item() && lines_->hasLine(lineKeyOf(line->item())))
            line->reload();
    }
    updateGeometry();
}

QList<ItemLine *> ItemLineList::lines() const
{
    QList<ItemLine *> lines;
    for (QWidget *line : lines_->linesInOrder()) {
        if (auto *itemLine = qobject_cast<ItemLine *>(line))
            lines.append(itemLine);
    }
    return lines;
}

} // namespace qw

#include "moc_ItemLineList.cpp"
